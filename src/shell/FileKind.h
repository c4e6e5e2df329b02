#pragma once
// What a file that libjpeg refused holds, told in words for people: a few common kinds are
// recognised by their first bytes, anything else keeps libjpeg's own wording.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// "a PNG picture", "a PDF document", "empty", "a text file", ...; none when the first bytes are
// none of the kinds known.
std::optional<std::string> fileKind(std::span<const uint8_t> bytes);

// The sentence for a picture whose JPEG header libjpeg could not read: "`subject` is a PNG
// picture; Orbiview shows JPEG pictures." for a known kind, else "`subject` cannot be read as a
// JPEG picture: `jpegError`". The subject names the file ("harbour.png", "The panorama in
// harbour.exe").
std::string unreadablePicture(const std::string& subject, std::span<const uint8_t> bytes,
                              const std::string& jpegError);
