#include "Startup.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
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
#include "PanoramaLoad.h"
#include "PlayerFile.h"
#include "RecordOptions.h"
#include "RunMode.h"
#include "ViewerControlsHelp.h"
#include "Windows1252.h"
#include "TPanoPanel.h"
#include "timage.h"

namespace {

// What the start-up makes for the run. The panel borrows the record and the panorama; the forms
// that come to own it are destroyed before them (see orbiviewMain).
struct Player {
    std::unique_ptr<_orbiviewParams> params;
    std::shared_ptr<const timage> panorama;
    std::unique_ptr<TPanoPanel> panel;  // until a form takes it
    // The bare viewer's: its file's name for the caption (Windows-1252) and its record options.
    std::string pictureName;
    std::vector<RecordOption> options;
    TPanoPanel* viewerPanel = nullptr;  // the panel, once a form holds it
    TOrbiviewMain* mainForm = nullptr;   // owned by the application
};

// The form over the preview's host window. The host owns that window; when it goes away (the
// backend then closes this form) the preview has nowhere to show and ends.
class TPreviewHost final : public Form {
public:
    explicit TPreviewHost(Form& mainForm) : mainForm(mainForm) {}
    void FormClose() override { mainForm.Close(); }

private:
    Form& mainForm;
};

// The preview: the panel lives in the host's window, following its size, while the main window
// stays a 1 x 1 window out of the way. False when the id names no window.
bool hostPreview(Player& player, const WindowSystem& windowSystem, uint64_t previewWindow)
{
    TPreviewHost* host = nullptr;
    app().CreateForm(host, *player.mainForm);
    host->attachWindow(windowSystem.wrapForeignWindow(*host, previewWindow));
    if (!host->window())
        return false;
    TPanoPanel& panel = *player.panel;
    host->InsertControl(player.panel.release());
    panel.align = Align::alClient;
    panel.SetCursor(TPanoPanel::NAVISIZE);
    host->Show();
    panel.init();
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

// The file's name for a caption: in Windows-1252, a character that the code page lacks as '?'.
std::string captionNameOf(const std::string& path)
{
    const std::string name = fileNameOf(path);
    std::string caption;
    if (!windows1252FromUtf8(name, caption))
        return caption;
    caption.clear();
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            caption += c;
        else if ((byte & 0xC0) != 0x80)  // a sequence's first byte
            caption += '?';
    }
    return caption;
}

// Says on stderr when the picture named `name` is shown at a reduced scale (reducedScaleNotice).
void noteReducedScale(const std::string& name, JpegSize size)
{
    if (const std::optional<std::string> notice = reducedScaleNotice(name, size))
        std::fprintf(stderr, "%s: %s\n", app().Name.c_str(), notice->c_str());
}

// The bare viewer: `orbiview PANORAMA.jpg [record options]`. Fills jpeg and the player's record,
// picture name and options; returns an exit code when the command line is wrong or the picture is
// no JPEG, else -1.
int parseDirectView(const std::vector<std::string>& arguments, const WindowSystem& windowSystem,
                    std::vector<uint8_t>& jpeg, Player& player)
{
    std::vector<RecordOption>& options = player.options;
    ArgumentVector argv("orbiview", arguments);
    std::vector<option> longOptions = recordLongOptions();
    longOptions.push_back({"help", no_argument, nullptr, 'h'});
    longOptions.push_back({"version", no_argument, nullptr, 'V'});
    longOptions.push_back({nullptr, 0, nullptr, 0});
    optind = 1;
    opterr = 1;
    int c;
    while ((c = getopt_long(argv.argc(), argv.argv(), "h", longOptions.data(), nullptr)) != -1) {
        if (c == 'h') {
            printUsage();
            std::fputs(recordOptionsHelp().c_str(), stderr);
            std::fputs("\n", stderr);
            std::fputs(viewerControlsHelp().c_str(), stderr);
            return 0;
        }
        if (c == 'V') {
            std::puts("orbiview " ORBIVIEW_VERSION);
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
    player.pictureName = captionNameOf(path);
    InputFile input = readInputFile(path);
    if (input.failure) {
        std::fprintf(stderr, "%s: %s\n", app().Name.c_str(), input.failure->c_str());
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
    if (std::optional<std::string> error =
            recordForPicture(size.width, size.height, options, *player.params)) {
        std::fprintf(stderr, "%s: %s\n", app().Name.c_str(), error->c_str());
        return 2;
    }
    noteReducedScale(path, size);
    return -1;
}

// The decodes of a load that the panel awaits.
TPanoPanel::AwaitedPictures awaitedPictures(PanoramaLoad& load)
{
    TPanoPanel::AwaitedPictures awaited;
    awaited.fullSize = load.fullSize;
    awaited.fullDecode = std::move(load.full);
    awaited.sourceRows = std::move(load.firstRows);
    awaited.sourceDecode = std::move(load.firstDecode);
    return awaited;
}

// A picture dropped on the bare viewer's window, opened in place of the one shown: with the
// command line's record options and the picture's own defaults, in the window as it is. It is
// decoded as at the start, off the main thread: a large one shows its reduced picture while the
// rest is decoded. A file that cannot be shown leaves the view as it was; the Exception says why.
void openInPlace(Player& player, const std::string& path)
{
    InputFile input = readInputFile(path);
    if (input.failure)
        throw Exception("The file dropped could not be opened: " + *input.failure + ".");
    JpegSize size;
    try {
        size = readJpegSize(input.bytes);
    } catch (const Exception& error) {
        throw Exception(unreadablePicture(fileNameOf(path), input.bytes, error.what()));
    }
    _orbiviewParams record{};
    if (std::optional<std::string> error =
            recordForPicture(size.width, size.height, player.options, record))
        throw Exception(*error);
    PanoramaLoad load = startPanoramaLoad(std::move(input.bytes)).get();
    if (!load.first)
        throw Exception("The picture in " + fileNameOf(path) + " could not be decoded.");
    noteReducedScale(fileNameOf(path), size);
    *player.params = record;
    player.viewerPanel->showPicture(load.first.get(), awaitedPictures(load));
    player.panorama = std::move(load.first);  // nothing reads the one before any more
    player.pictureName = captionNameOf(path);
    player.mainForm->renamed(player.pictureName);
}

// Makes the viewer: the window system, the panorama, the panel and the main window, which holds
// the panel unless it is a preview's. The panorama (directJpeg, or when that is empty the player
// file's) is read and decoded meanwhile (startPanoramaLoad); an error there is thrown here. A
// reduced first picture goes to the panel while it is still being decoded, with the decode of the
// full one, which its render thread takes over when it ends. A record that cannot be used is refused before anything is
// made.
void makeViewer(Player& player, const WindowSystem& windowSystem, std::vector<uint8_t> directJpeg,
                bool preview)
{
    const _orbiviewParams& params = *player.params;
    const std::optional<std::string> damaged = damagedField(params);
    std::future<PanoramaLoad> panorama;
    if (!damaged)
        panorama = startPanoramaLoad(std::move(directJpeg));
    app().setBackend(windowSystem.makeBackend());
    if (damaged)
        throw Exception("The player file's settings are damaged: " + *damaged);
    // The panel (its title font is looked up meanwhile) gets the panorama once it is decoded.
    player.panel = std::make_unique<TPanoPanel>(
        nullptr, &params, params.screenSaver ? PanelMode::ScreenSaver : PanelMode::Viewer);
    PanoramaLoad load = panorama.get();
    player.panel->setPicture(load.first.get(), awaitedPictures(load));
    player.panorama = std::move(load.first);
    app().CreateForm(player.mainForm, params, *player.panel, preview, player.pictureName);
    player.viewerPanel = player.panel.get();
    if (!preview)
        player.mainForm->InsertControl(player.panel.release());
}

// The run of the player with its exit code; what it makes stays in player.
int runPlayer(Player& player, const std::string& argumentText,
              const std::vector<std::string>& arguments, const WindowSystem& windowSystem)
{
    int errorExitCode = 0;
    try {
        player.params = loadPlayerParams();
        std::vector<uint8_t> directJpeg;
        if (!player.params) {
            if (arguments.empty()) {
                printUsage();
                return 2;
            }
            errorExitCode = BARE_VIEWER_FAILED;
            player.params = std::make_unique<_orbiviewParams>();
            const int code = parseDirectView(arguments, windowSystem, directJpeg, player);
            if (code >= 0)
                return code;
        }

        // The bare viewer views, as a screen saver's "/s" does when the options make it one.
        const bool screenSaver = player.params->screenSaver != 0;
        const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
        const RunChoice run = directJpeg.empty()
                                  ? chooseRun(argumentText, arguments, screenSaver, hostWindow)
                                  : RunChoice{RunMode::Viewer};
        switch (run.mode) {
        case RunMode::Viewer: {
            const bool bareViewer = !directJpeg.empty();
            makeViewer(player, windowSystem, std::move(directJpeg), false);
            if (bareViewer)
                player.mainForm->onDropFile = [&player](const std::string& path) {
                    openInPlace(player, path);
                };
            app().Run();
            break;
        }
        case RunMode::InWindow:
        case RunMode::InRootWindow: {
            makeViewer(player, windowSystem, {}, true);
            const uint64_t window =
                run.mode == RunMode::InWindow ? run.window : app().backend().rootWindow();
            if (hostPreview(player, windowSystem, window))
                app().Run();
            break;
        }
        case RunMode::Dialog: {
            app().setBackend(windowSystem.makeBackend());
            TSettingsDlg* dialog = nullptr;
            app().CreateForm(dialog);
            app().Run();
            break;
        }
        case RunMode::Nothing:
            break;
        }
    } catch (const Exception& error) {
        app().ShowException(error);
        return errorExitCode;
    } catch (const std::bad_alloc&) {
        app().ShowException(Exception("There is not enough memory to show the panorama."));
        return errorExitCode;
    } catch (const std::exception& error) {  // from the system or the library (a thread refused)
        app().ShowException(Exception(app().Title + " cannot go on: " + error.what() + "."));
        return errorExitCode;
    }
    return 0;
}

}  // namespace

int orbiviewMain(const std::string& argumentText, const std::vector<std::string>& arguments,
                 const WindowSystem& windowSystem)
{
    Player player;
    const int exitCode = runPlayer(player, argumentText, arguments, windowSystem);
    // The forms hold the panel, whose render thread reads the picture and the record: they go
    // first (the panel joins its thread).
    app().destroyForms();
    return exitCode;
}
