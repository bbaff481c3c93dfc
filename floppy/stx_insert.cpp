/*
 * Sets both warning strings and returns false without looking at the image.
 */
#include "stx_insert.h"

bool InsertStxImage(const DiskImage&, std::string& text, std::string& caption)
{
    text = kStxLibraryMissingText;
    caption = kStxLibraryMissingCaption;
    return false;
}
