#include "builder.h"
namespace packbuild {
void AddBackFamilies(presentation::PackWriter&, const QString&) {}
}
