#pragma once

// Inserting an STX image: the STX library does the work. Until that glue exists, every STX insert
// fails as it does when the library cannot be loaded.

#include "disk_image.h"

#include <string>

constexpr const char* kStxLibraryMissingText = "Unable to load Pasti.dll ( STX image disk file support).";
constexpr const char* kStxLibraryMissingCaption = "PASTI.DLL !";

// Hands a loaded STX image to the library. False with the text and caption of the warning to show.
bool InsertStxImage(const DiskImage& image, std::string& text, std::string& caption);
