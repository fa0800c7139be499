#pragma once
// The 5382-byte file of the listing's worked example: a RIFF AVI holding LIST hdrl (avih, a
// video and an audio stream list), LIST movi with one video and one audio chunk, and an
// idx1 of two entries.

#include <string>

std::string WorkedExampleFile();
