#pragma once
// Where the face of a font comes from: the system's choice for a request (fontconfig on Linux,
// GDI on Windows) or the free bold sans embedded in the program. FreeType draws the glyphs of
// either, so the same face file gives the same glyphs on every system. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a face is chosen by: the fields of a LOGFONT that take part in the choice.
struct FaceRequest {
    std::string family;  // Windows-1252; empty: the system's default face
    int height = 0;      // as lfHeight: negative the em, positive the cell, in pixels
    int weight = 0;      // 0 any, 400 normal, 700 bold
    bool italic = false;
};

// A face as FreeType opens it: a font file, or a font file's bytes in memory.
struct FontFace {
    std::string file;            // empty for a face in memory
    std::vector<uint8_t> bytes;  // the face's font file when file is empty
    int index = 0;               // the face within a collection
    bool embolden = false;       // the face is lighter than asked: embolden its outlines
};

// The face the system picks for the request, or none (no font library, no font installed).
std::optional<FontFace> findSystemFace(const FaceRequest& request);

// DejaVu Sans Bold with the characters of Windows-1252, carried by the program: the face of
// the last resort.
FontFace embeddedFace();
