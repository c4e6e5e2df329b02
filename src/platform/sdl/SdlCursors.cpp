// The pointer's picture: cursors made from the pictures of the cursor table (once per picture),
// the system's arrow and hand, or no pointer at all. SDL may refuse to make cursors (its dummy
// driver cannot): then the arrow stays.

#include "Control.h"
#include "SdlState.h"

// The surface borrows the picture's pixels instead of copying them, so the picture must outlive
// it. Null when the dimensions are not positive or do not match the pixel count: 32 by 32 needs
// exactly 1024 pixels.
SDL_Surface* surfaceOver(const Picture& picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels.data()),
                                              picture.width, picture.height, 32, picture.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

namespace {

// Keeps one cursor per index and remakes it only when the picture under that index changes. The
// state owns the result; null sends applyCursor to the system's cursor.
SDL_Cursor* cursorFromPicture(SdlState& state, int16_t index, const Picture& picture)
{
    SdlState::MadeCursor& made = state.cursors[index];
    if (made.picture == picture && !made.picture.pixels.empty())
        return made.cursor;  // made before, or refused before
    if (made.cursor)
        SDL_FreeCursor(made.cursor);
    // Stored before the attempt, so that a refusal is remembered too and not retried at each
    // change of pointer.
    made.picture = picture;
    made.cursor = nullptr;
    if (SDL_Surface* surface = surfaceOver(picture)) {
        made.cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
        SDL_FreeSurface(surface);
    }
    return made.cursor;
}

// The hand is requested from SDL once, even if that fails; other indexes, and a missing hand, get
// the default cursor, which is not ours to free.
SDL_Cursor* systemCursor(SdlState& state, int16_t index)
{
    if (index == crHandPoint) {
        if (!state.handTried) {
            state.handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
            state.handTried = true;
        }
        if (state.handCursor)
            return state.handCursor;
    }
    return SDL_GetDefaultCursor();
}

}  // namespace

// Acts only on the latest request since the last call, so several showCursor calls while events
// are handled cost one change.
void applyCursor(SdlState& state)
{
    if (!state.cursorPending)
        return;
    state.cursorPending = false;
    const auto [index, picture] = state.wantedCursor;
    if (index == crNone) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* cursor = picture ? cursorFromPicture(state, index, *picture) : nullptr;
    if (!cursor)
        cursor = systemCursor(state, index);
    if (cursor && cursor != SDL_GetCursor())
        SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

// Must run while SDL is still up, so the backend calls it before SDL_Quit. Resetting the fields
// leaves no freed cursor behind to be used or freed again.
void freeCursors(SdlState& state)
{
    for (auto& [index, made] : state.cursors)
        if (made.cursor)
            SDL_FreeCursor(made.cursor);
    state.cursors.clear();
    if (state.handCursor)
        SDL_FreeCursor(state.handCursor);
    state.handCursor = nullptr;
    state.handTried = false;
    state.cursorPending = false;
}
