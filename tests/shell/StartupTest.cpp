// The start-up's errors, in process over the headless backend: whatever a start-up step throws is
// shown in one message box with a clear sentence, the forms are destroyed and the bare viewer
// ends with its failure code.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <system_error>

#include "Application.h"
#include "Exception.h"
#include "HeadlessBackend.h"
#include "Startup.h"
#include "TestSupport.h"

namespace {

// A window system whose windows cannot be made: the error comes from the main form's first
// Show, where the panel's render thread starts too.
class RefusingBackend final : public HeadlessBackend {
public:
    explicit RefusingBackend(std::function<void()> refuse) : refuse(std::move(refuse)) {}
    std::unique_ptr<NativeWindow> createWindow(Form&) override
    {
        refuse();
        return nullptr;
    }

private:
    std::function<void()> refuse;
};

struct StartupFailure {
    const char* what;
    std::function<void()> refuse;
    std::string shown;
};

void PrintTo(const StartupFailure& failure, std::ostream* out)
{
    *out << failure.what;
}

class StartupTest : public testing::TestWithParam<StartupFailure> {};

TEST_P(StartupTest, AnErrorOfTheFirstShowIsShownAndTheFormsGo)
{
    const TempDir folder;
    const std::string picture = folder.path("harbour.jpg");
    writeFile(picture, encodeJpeg(rgbPicture(16, 8, [](int x, int) { return x * 0x0F0F0Fu; })));
    RefusingBackend* backend = nullptr;
    const WindowSystem windowSystem{
        [&]() -> std::unique_ptr<Backend> {
            auto made = std::make_unique<RefusingBackend>(GetParam().refuse);
            backend = made.get();
            return made;
        },
        [](Form&, uint64_t) { return std::unique_ptr<NativeWindow>(); }};

    testing::internal::CaptureStderr();
    const int exitCode = orbiviewMain(picture, {picture}, windowSystem);
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(app().MainForm, nullptr);
    ASSERT_NE(backend, nullptr);
    ASSERT_EQ(backend->messageBoxes().size(), 1u);
    EXPECT_EQ(backend->messageBoxes()[0].text, GetParam().shown);
    EXPECT_NE(stderrText.find("orbiview: " + GetParam().shown), std::string::npos) << stderrText;
    app().setBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Each, StartupTest,
    testing::Values(
        StartupFailure{"Exception", [] { throw Exception("The window could not be made."); },
                       "The window could not be made."},
        StartupFailure{"BadAlloc", [] { throw std::bad_alloc(); },
                       "There is not enough memory to show the panorama."},
        StartupFailure{"SystemError",
                       [] {
                           throw std::system_error(
                               std::make_error_code(std::errc::resource_unavailable_try_again),
                               "no thread could be started");
                       },
                       "Orbiview cannot go on: no thread could be started: Resource temporarily "
                       "unavailable."}),
    [](const testing::TestParamInfo<StartupFailure>& info) { return info.param.what; });

}  // namespace
