#pragma once

#include <QString>

// One picture of the project: elements and screens name it by its key, and
// the picture map hands the image text to them.
struct HmiPictureEntry
{
    QString key;       // a braced uuid made at import
    QString fileName;  // the file it was imported from, for reloading
    QString name;      // shown to the user
    int width = 0;
    int height = 0;
    QString imageText; // Base64 of a PNG file (HmiModel::imageToText)
    // Kept for the device's picture list; the tool leaves both 0.
    int reserved1 = 0;
    int reserved2 = 0;
};
