// The push-button skins: the classic red family R29/R44/R59 and the new
// family Q29/Q44/Q59, each as left cap, right cap and a two-pixel middle.
#pragma once

namespace artgen {

void GenerateSkins();

}  // namespace artgen
