#include "builder.h"
namespace packbuild {
void AddGraphics(presentation::PackWriter&) {}
}
