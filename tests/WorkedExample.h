#pragma once
// The 5382-byte file of the listing's worked example: a RIFF AVI holding LIST hdrl (avih, a
// video and an audio stream list), LIST movi with one video and one audio chunk, and an
// idx1 of two entries.

#include <string>
#include <vector>

std::string WorkedExampleFile();
// Its whole listing, every decoder line included, with or without "Show Index Table".
std::vector<std::string> WorkedExampleListing(bool withIndexTable);
