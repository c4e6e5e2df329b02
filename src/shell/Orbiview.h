#pragma once
// The main window: hosts the viewer panel over its whole client area, fills the cursor table and
// sets the application icon. One layout serves two appearances: borderless, maximized and topmost
// as stored (screen saver), turned into a normal sizeable, centred window otherwise.

#include <functional>
#include <string>

#include "Form.h"

class TPanoPanel;
struct _orbiviewParams;

class TOrbiviewMain : public Form {
public:
    // The record gives the caption and the window size; the panel's mode the appearance. The
    // record and the panel must outlive the form. In a preview the panel lives in the host's
    // window and this form stays a 1 x 1 window out of the way; otherwise the caller inserts the
    // panel into this form before it is shown. untitledName (Windows-1252, the bare viewer's file
    // name) stands in the caption for a title that the record does not give.
    TOrbiviewMain(const _orbiviewParams& params, TPanoPanel& panel, bool preview,
                  std::string untitledName = {});

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose() override {}
    // Hands a dropped file to onDropFile.
    void FormDropFile(const std::string& path) override;

    // Set by the bare viewer, which opens a dropped picture in place.
    std::function<void(const std::string& path)> onDropFile;
    // The caption again, after the record's title or untitledName changed.
    void renamed(std::string untitledName);

private:
    const _orbiviewParams& params;
    TPanoPanel& panel;
    // "Panorama - " and the record's title, else untitledName; "" when neither is there.
    std::string namedCaption() const;

    const bool preview;
    std::string untitledName;
};
