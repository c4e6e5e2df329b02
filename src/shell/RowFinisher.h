#pragma once
// The last step of the JPEG decode: turning the samples that libjpeg writes into a row into
// 0x00RRGGBB words, on a thread of its own behind the decoder.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "RowProgress.h"
#include "timage.h"

// How the samples that libjpeg writes into a row become 0x00RRGGBB words.
enum class RowForm {
    Bgrx,          // blue, green, red, undefined: only byte 3 is cleared
    Cmyk,          // ink amounts
    InvertedCmyk,  // 255 minus the ink amounts, as Adobe writes them
};

// Finishes the rows of `image` as the decoder writes them: libjpeg writes the rows past the
// cache, and going over them again would hold the decoder up. The decoder tells how many rows it
// has written; the finisher converts those as they come, and never a row it was not told of.
// Without a thread to be had, the decoder's own thread finishes them when it tells. Where
// progress is given, it hears of the rows finished, so that they may be shown before the decode
// ends.
class RowFinisher {
public:
    RowFinisher(timage& image, RowForm form, RowProgress* progress = nullptr);
    // Closes: a decode that fails part-way leaves exactly the rows it told of finished.
    ~RowFinisher() { close(); }
    RowFinisher(const RowFinisher&) = delete;
    RowFinisher& operator=(const RowFinisher&) = delete;

    // Decoder's thread: rows 0 .. rows - 1 are written; rows never decreases. A count beyond the
    // image's height stands for all its rows.
    void decoded(uint32_t rows);
    // Decoder's thread: no more rows come. Returns when the rows told of are finished.
    void close();

private:
    void run();
    void finishUpTo(uint32_t rows);

    timage& image;
    const RowForm form;
    RowProgress* const progress;
    uint32_t finished = 0;  // rows done, on the finishing thread
    // The hand-over, both under `mutex`: the finishing thread takes the count and the end
    // together, so it never finishes a row it was not told of.
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t told = 0;  // within the image's height
    bool closed = false;
    std::jthread thread;
};
