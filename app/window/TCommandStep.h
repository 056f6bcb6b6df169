// One command, one step of the history: begun when made, ended when it goes, whichever way the
// command ends; the undo items follow once it is closed.
#pragma once

#include "Dmform.h"
#include "Unit1.h"

#include <string>

class TCommandStep {
public:
    // text: the step's name in the hint of "Отменить"; empty, it is named after its first change.
    TCommandStep(TfrmMain& window, const std::string& text) : FWindow(window) {
        FWindow.DataModule()->History().BeginStep(text);
    }
    ~TCommandStep() {
        FWindow.DataModule()->History().EndStep();
        FWindow.UpdateHistoryItems();
    }
    TCommandStep(const TCommandStep&) = delete;
    TCommandStep& operator=(const TCommandStep&) = delete;

private:
    TfrmMain& FWindow;
};
