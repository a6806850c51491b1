#pragma once

// Loads the font file of DejaVu Sans, which the views' pictures and
// measured layouts are made with; false when it is not installed.
bool loadDejaVuSans();
// The same for its oblique face (italic text), which fonts-dejavu-extra
// installs: without it the text is the regular face slanted.
bool loadDejaVuSansOblique();
