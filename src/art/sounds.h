// The fourteen sound cues, synthesised: bells, card noises, short melodies.
#pragma once

namespace artgen {

// Writes sounds/<Cue>.wav (PCM 16-bit mono, 22050 Hz).
void GenerateSounds();

}  // namespace artgen
