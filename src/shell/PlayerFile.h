#pragma once
// The player file: the viewer executable with a container appended at the container offset.
//
// Container, all numbers little-endian:
//   int32 total          the bound of the record walk: a record is looked for behind a skipped
//                        record only while the bytes walked so far are below it
//   records              one behind the other: uint8 tag, int32 payload length L, L bytes
//     tag 0 (TAG_IMAGE)  a complete JPEG file, the panorama
//     tag 1 (TAG_PARAMS) the parameter record, PARAMS_SIZE bytes
//     tags of our own    see below; readers of tags 0 and 1 skip them
//     other tags         skipped
// Each reader takes the first record with its tag. A short read, a negative length or a length
// that points past the end of the file means that the wanted record is absent.
//
// The readers open the file, read it and close it again before they return; they keep no state
// and may be called from any thread. The caller owns what they return.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orbiviewParams.h"
#include "timage.h"

inline constexpr uint8_t TAG_IMAGE = 0;
inline constexpr uint8_t TAG_PARAMS = 1;
// Records of our own (the README's file-format section describes each):
// the multires index (src/multires/MultiresIndex.h) and the tiles it points into, one JPEG after
// the other.
inline constexpr uint8_t TAG_MULTIRES_INDEX = 16;
inline constexpr uint8_t TAG_MULTIRES_TILES = 17;
inline constexpr int64_t RECORD_HEADER_SIZE = 5;  // tag and payload length

// The longest JPEG that a player file can hold: the int32 total counts it with its record header
// and the parameter record. No file that a player file is made of is read past it.
inline constexpr int64_t MAX_PLAYER_JPEG_BYTES =
    INT32_MAX - (RECORD_HEADER_SIZE + PARAMS_SIZE) - RECORD_HEADER_SIZE;

// Where the readers look: a file and the offset of its container.
struct PlayerFileLocation {
    std::string path;
    uint64_t containerOffset;
};

// The running executable's own file, with the container offset stamped into it at build time.
PlayerFileLocation ownPlayerFile();

// The parameter record: the first PARAMS_SIZE bytes from the start of the first tag-1 payload.
// A shorter payload is completed by the bytes that follow it in the file; bytes that the file does
// not have are zero. None when there is no tag-1 record.
std::unique_ptr<_orbiviewParams> loadPlayerParams(const PlayerFileLocation& location = ownPlayerFile());

// Where the payload of the first record with `tag` lies in the file.
struct RecordExtent {
    uint64_t offset;
    uint32_t length;
};

// The first record with `tag`; none when there is none or the file does not hold all of it.
std::optional<RecordExtent> findRecord(const PlayerFileLocation& location, uint8_t tag);

// The bytes of the first tag-0 payload, unchanged; none when there is none, when the file does not
// hold all of it, or when its memory cannot be had.
std::optional<std::vector<uint8_t>> loadPanoJpeg(const PlayerFileLocation& location);

// The panorama's JPEG, its header read. None when there is no tag-0 record. Throws Exception, its
// message naming the file, when the file ends before the walk to the image or the image does
// ("The player file is incomplete: ...") and when the JPEG's header cannot be read
// (unreadablePicture).
std::optional<std::vector<uint8_t>> loadCheckedPanoJpeg(
    const PlayerFileLocation& location = ownPlayerFile());

// The panorama decoded into a new timage (see decodeJpeg). None when there is no tag-0 record or
// when its picture data cannot be decoded. Throws Exception as loadCheckedPanoJpeg does, and when
// the picture is too large.
std::unique_ptr<timage> loadPanoImage(const PlayerFileLocation& location = ownPlayerFile());

// The front of the container for a record and a JPEG of `jpegLength` bytes, everything but the
// JPEG's bytes, which follow it unchanged: total (the size of both records and of the
// `laterRecordsBytes` of records that follow the JPEG), the tag-1 record, the tag-0 record's
// header. Throws std::length_error when the JPEG or the whole is too long for a container (its
// length and the total must fit an int32).
std::vector<uint8_t> containerHead(const _orbiviewParams& params, uint64_t jpegLength,
                                   uint64_t laterRecordsBytes = 0);

// The header of a record of `length` bytes with `tag`. Throws std::length_error when the length
// does not fit an int32.
std::vector<uint8_t> recordHeader(uint8_t tag, uint64_t length);

// The record of a player file as `name = value` lines (formatRecord), then "image = WxH" from the
// JPEG's header or "image = none". None when the file has no parameter record.
std::optional<std::string> describePlayerFile(const PlayerFileLocation& location);
