#pragma once
// The application object: forms, the message loop, the error message box, the cursor table and
// the icon. Main thread only, except where a function says otherwise.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Backend;
class Form;

// A cursor or icon picture of our own: 32-bit 0xAARRGGBB pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture&) const = default;
};

class Application {
public:
    // The backend realises windows, events, cursors and message boxes. Set before the first form
    // is made; a new backend begins a new session (Terminated is false again). Destroy the forms
    // first when replacing one.
    void setBackend(std::unique_ptr<Backend> backend);
    // Throws Exception while there is none.
    Backend& backend() const;

    // Creates a form from the constructor's arguments; the application owns it, and the first
    // one becomes the main form. FormCreate runs at once.
    template <class T, class... Arguments>
    void CreateForm(T*& ref, Arguments&&... arguments)
    {
        ref = new T(std::forward<Arguments>(arguments)...);
        adoptForm(ref);
    }
    // Shows the main form and runs the message loop until it is closed or Terminate is called.
    // An error of a message handler is shown (HandleException) and the loop goes on; an error
    // while the main form is first shown leaves Run.
    void Run();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated; }
    // The error's message on stderr and in a modal message box with the application's title and
    // an error sign: the backend's own, else a MessageDialog. Returns when the box is dismissed;
    // at once without a display, and for an error while a box is shown already (stderr alone).
    // Never throws: a box that cannot be shown leaves the message on stderr.
    void ShowException(const std::exception& error);
    // The message loop's handler of an error that escaped a message handler: ShowException.
    void HandleException(const std::exception& error);
    // Destroys the forms, the last made first.
    void destroyForms();

    std::string Title = "Orbiview";
    // The program's name, which begins its stderr lines ("orbiview: ..."), as the tools' do.
    std::string Name = "orbiview";
    Form* MainForm = nullptr;

    // The cursor table (Screen->Cursors): index to picture.
    void setCursor(int16_t index, const Picture& picture);
    bool hasCursor(int16_t index) const { return cursors.count(index) != 0; }
    const Picture* cursor(int16_t index) const;
    // SetCursor: shows the cursor of that index now (-1 hides the pointer; crDefault and
    // crHandPoint are the system's arrow and hand unless the table holds a picture for them).
    void showCursor(int16_t index);
    // The icon of every window of the application.
    void setIcon(const Picture& icon);
    // The backend's display scale; 1 while there is no backend.
    double displayScale() const;

private:
    void adoptForm(Form* form);

    std::unique_ptr<Backend> impl;
    std::vector<Form*> forms;
    std::map<int16_t, Picture> cursors;
    bool terminated = false;
    bool showingMessage = false;  // ShowException's box is up
};

Application& app();
