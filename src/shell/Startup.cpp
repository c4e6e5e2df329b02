#include "Startup.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <future>
#include <new>

#include "Application.h"
#include "ArgumentVector.h"
#include "Backend.h"
#include "Exception.h"
#include "FileKind.h"
#include "InfoDlg.h"
#include "InputFile.h"
#include "JpegDecoder.h"
#include "Orbiview.h"
#include "PanoThread.h"
#include "PlayerFile.h"
#include "PlayerState.h"
#include "RecordOptions.h"
#include "RunMode.h"
#include "TPanoPanel.h"

_orbiviewParams* playerParams = nullptr;
timage* panoImage = nullptr;
TPanoPanel* panoPanel = nullptr;
int32_t dialogMode = 0;
uint64_t previewWindow = 0;

namespace {

enum class RunMode { Viewer, Dialog, Preview, Nothing };

// The switch: at most the first two characters of the argument text, compared without case.
std::string switchOf(const std::string& argumentText)
{
    std::string s = argumentText.substr(0, 2);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

RunMode chooseMode(const std::string& argumentText)
{
    if (!screenSaverMode)
        return RunMode::Viewer;
    const std::string s = switchOf(argumentText);
    if (s == "/C" || argumentText.empty())
        return RunMode::Dialog;
    if (s == "/S")
        return RunMode::Viewer;
    if (s == "/P")
        return RunMode::Preview;
    return RunMode::Nothing;
}

// The preview window's id behind "/p": a decimal number after spaces or a colon; 0 when there
// is none.
uint64_t previewWindowId(const std::string& argumentText)
{
    size_t i = 2;
    while (i < argumentText.size() && (argumentText[i] == ' ' || argumentText[i] == ':'))
        ++i;
    uint64_t id = 0;
    for (; i < argumentText.size() && std::isdigit(static_cast<unsigned char>(argumentText[i])); ++i) {
        if (id > (UINT64_MAX - 9) / 10)
            return 0;
        id = id * 10 + uint64_t(argumentText[i] - '0');
    }
    return i == argumentText.size() ? id : 0;
}

// The form over the preview's host window. The host owns that window; when it goes away (the
// backend then closes this form) the preview has nowhere to show and ends.
class TPreviewHost final : public Form {
public:
    void FormClose() override
    {
        if (OrbiviewMain)
            OrbiviewMain->Close();
    }
};

// The preview: the panel lives in the host's window, following its size, while the main window
// stays a 1 x 1 window out of the way. False when the id names no window.
bool hostPreview(const WindowSystem& windowSystem)
{
    TPreviewHost* host = nullptr;
    app().CreateForm(host);
    host->attachWindow(windowSystem.wrapForeignWindow(*host, previewWindow));
    if (!host->window())
        return false;
    host->InsertControl(panoPanel);
    panoPanel->align = Align::alClient;
    panoPanel->SetCursor(TPanoPanel::NAVISIZE);
    host->Show();
    panoPanel->init();
    return true;
}

void printUsage()
{
    std::fputs("Usage: orbiview PANORAMA.jpg [record options]\n"
               "Shows an equirectangular (or, with --projection cylindrical, cylindrical) panorama.\n"
               "The options are those of orbiview-pack, which makes a player file that carries\n"
               "the panorama and its settings: orbiview-pack PANORAMA.jpg -o PLAYER\n",
               stderr);
}

// The bare viewer's exit code after an error (a player file's is 0, as when it ends normally).
constexpr int BARE_VIEWER_FAILED = 1;

// Shows a failure of the bare viewer: in a message box when a display can be opened, and always
// on stderr.
void showFailure(const WindowSystem& windowSystem, const Exception& error)
{
    try {
        app().setBackend(windowSystem.makeBackend());
    } catch (const Exception&) {
        // No display: stderr alone.
    }
    app().ShowException(error);
}

// The bare viewer: `orbiview PANORAMA.jpg [record options]`. Fills jpeg and params; returns an
// exit code when the command line is wrong or the picture is no JPEG, else -1.
int parseDirectView(const std::vector<std::string>& arguments, const WindowSystem& windowSystem,
                    std::vector<uint8_t>& jpeg, _orbiviewParams& params)
{
    ArgumentVector argv("orbiview", arguments);
    std::vector<option> longOptions = recordLongOptions();
    longOptions.push_back({"help", no_argument, nullptr, 'h'});
    longOptions.push_back({nullptr, 0, nullptr, 0});
    std::vector<RecordOption> options;
    optind = 1;
    opterr = 1;
    int c;
    while ((c = getopt_long(argv.argc(), argv.argv(), "h", longOptions.data(), nullptr)) != -1) {
        if (c == 'h') {
            printUsage();
            std::fputs(recordOptionsHelp().c_str(), stderr);
            return 0;
        }
        std::optional<RecordOption> option = recordOptionFor(c, optarg);
        if (!option) {
            printUsage();
            return 2;
        }
        options.push_back(*option);
    }
    if (optind != argv.argc() - 1) {
        printUsage();
        return 2;
    }
    const std::string path = argv.argv()[optind];
    InputFile input = readInputFile(path);
    if (input.failure) {
        std::fprintf(stderr, "orbiview: %s\n", input.failure->c_str());
        return 2;
    }
    jpeg = std::move(input.bytes);
    JpegSize size;
    try {
        size = readJpegSize(jpeg);
    } catch (const Exception& error) {
        showFailure(windowSystem, Exception(unreadablePicture(path, jpeg, error.what())));
        return BARE_VIEWER_FAILED;
    }
    if (std::optional<std::string> error = recordForPicture(size.width, size.height, options, params)) {
        std::fprintf(stderr, "orbiview: %s\n", error->c_str());
        return 2;
    }
    return -1;
}

// Makes the viewer: the window system, the main window, the panorama and the panel. The
// panorama (directJpeg, or when that is empty the player file's) is read and decoded on a second
// thread meanwhile (where none can be had, when it is needed); an error there is thrown here.
// The JPEG's bytes are freed once decoded. A record that cannot be used is refused before
// anything is made.
void makeViewer(const WindowSystem& windowSystem, std::vector<uint8_t> directJpeg)
{
    const std::optional<std::string> damaged = damagedField(*playerParams);
    std::future<std::unique_ptr<timage>> panorama;
    if (!damaged)
        panorama = std::async(std::launch::async | std::launch::deferred,
                              [jpeg = std::move(directJpeg)]() mutable {
                                  if (jpeg.empty())
                                      return loadPanoImage();
                                  const std::vector<uint8_t> bytes = std::move(jpeg);
                                  return decodeJpeg(bytes);
                              });
    app().setBackend(windowSystem.makeBackend());
    if (damaged)
        throw Exception("The player file's settings are damaged: " + *damaged);
    app().CreateForm(OrbiviewMain);
    // The panel (its title font is looked up meanwhile) gets the panorama once it is decoded.
    auto panel = std::make_unique<TPanoPanel>(nullptr, playerParams);
    panoImage = panorama.get().release();
    panel->sourceImage = panoImage;
    panoPanel = panel.release();
}

}  // namespace

int orbiviewMain(const std::string& argumentText, const std::vector<std::string>& arguments,
                 const WindowSystem& windowSystem)
{
    playerParams = nullptr;
    panoImage = nullptr;
    panoPanel = nullptr;
    dialogMode = 0;
    previewWindow = 0;
    int exitCode = 0;
    int errorExitCode = 0;
    try {
        app().Initialize();
        std::unique_ptr<_orbiviewParams> params = loadPlayerParams();
        std::vector<uint8_t> directJpeg;
        if (!params) {
            if (arguments.empty()) {
                printUsage();
                return 2;
            }
            errorExitCode = BARE_VIEWER_FAILED;
            params = std::make_unique<_orbiviewParams>();
            const int code = parseDirectView(arguments, windowSystem, directJpeg, *params);
            if (code >= 0)
                return code;
        }
        playerParams = params.release();
        screenSaverMode = playerParams->screenSaver != 0;

        // The bare viewer views, as a screen saver's "/s" does when the options make it one.
        switch (directJpeg.empty() ? chooseMode(argumentText) : RunMode::Viewer) {
        case RunMode::Viewer:
            makeViewer(windowSystem, std::move(directJpeg));
            app().Run();
            break;
        case RunMode::Preview:
            previewWindow = previewWindowId(argumentText);
            if (!previewWindow)
                break;
            makeViewer(windowSystem, {});
            if (hostPreview(windowSystem))
                app().Run();
            break;
        case RunMode::Dialog:
            app().setBackend(windowSystem.makeBackend());
            dialogMode = 1;
            app().CreateForm(SettingsDlg);
            app().Run();
            break;
        case RunMode::Nothing:
            break;
        }
    } catch (const Exception& error) {
        app().ShowException(error);
        exitCode = errorExitCode;
    } catch (const std::bad_alloc&) {
        app().ShowException(Exception("There is not enough memory to show the panorama."));
        exitCode = errorExitCode;
    }
    // Closing only asked the render thread to end; a pass it is still running reads the image
    // and the record, so it must be over before they go.
    if (panoPanel)
        panoPanel->renderThread.reset();
    delete playerParams;
    playerParams = nullptr;
    delete panoImage;
    panoImage = nullptr;
    return exitCode;
}
