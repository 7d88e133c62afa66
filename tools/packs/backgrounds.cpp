#include "builder.h"
namespace packbuild {
void AddBackgrounds(presentation::PackWriter&) {}
}
