/*
 * Keeps the one application object, which holds the forms, the cursor pictures and the backend
 * that does the native window work. The backend is set first, then forms are created, then Run
 * shows the main one and hands control to the backend's loop. Errors from that loop's handlers
 * come back through HandleException.
 */
#include "Application.h"

#include <iostream>

#include "Backend.h"
#include "Exception.h"
#include "Form.h"
#include "MessageDialog.h"

Application& app()
{
    static Application application;
    return application;
}

void Application::setBackend(std::unique_ptr<Backend> backend)
{
    impl = std::move(backend);
    terminated = false;
}

Backend& Application::backend() const
{
    if (!impl)
        throw Exception("No window system has been set up");
    return *impl;
}

void Application::adoptForm(Form* form)
{
    forms.push_back(form);
    // Set before FormCreate, so that the first form's FormCreate already finds itself as MainForm.
    if (!MainForm)
        MainForm = form;
    form->FormCreate();
}

void Application::Run()
{
    if (MainForm)
        MainForm->Show();
    // A Terminate during FormCreate or Show has already set the flag, and the loop is then not
    // entered.
    if (!terminated)
        backend().run(*this);
}

void Application::Terminate()
{
    terminated = true;
    if (impl)
        impl->quit();
}

void Application::ShowException(const std::exception& error)
{
    std::cerr << Name << ": " << error.what() << std::endl;
    if (!impl || showingMessage || !impl->hasDisplay())
        return;
    // The modal box runs a message loop of its own, whose handler errors lead back here; the flag
    // keeps them from stacking further boxes.
    showingMessage = true;
    try {
        if (!impl->messageBox(Title, error.what())) {
            MessageDialog box(Title, error.what());
            box.ShowModal();
        }
    } catch (const std::exception& failure) {
        std::cerr << Name << ": the message box could not be shown: " << failure.what()
                  << std::endl;
    }
    showingMessage = false;
}

void Application::HandleException(const std::exception& error)
{
    ShowException(error);
}

void Application::destroyForms()
{
    while (!forms.empty()) {
        delete forms.back();
        forms.pop_back();
    }
    // Lets the next form created become the main one.
    MainForm = nullptr;
}

void Application::setCursor(int16_t index, const Picture& picture)
{
    cursors[index] = picture;
}

const Picture* Application::cursor(int16_t index) const
{
    const auto it = cursors.find(index);
    // The pointer stays valid as other indices are added, since map entries do not move; setCursor
    // on the same index changes the picture behind it.
    return it == cursors.end() ? nullptr : &it->second;
}

void Application::showCursor(int16_t index)
{
    if (impl)
        impl->showCursor(index, cursor(index));
}

void Application::setIcon(const Picture& icon)
{
    if (impl)
        impl->setIcon(icon);
}

double Application::displayScale() const
{
    return impl ? impl->displayScale() : 1.0;
}
