#pragma once

#include <QCoro/QCoroTask>

class OfficeAppProgress;

// What the office-suite agent shows, as the window that hosts it shows it: the loading
// indicator, the progress dialog over the agent's progress, the question whether to install
// the suite, and its short notices. The agent holds no widget; without a view it shows nothing
// and takes every question as declined.
class AppCenterView {
public:
    enum class Notice {
        officeInstalled, // the suite runs and no document waits
        installFailed,   // the suite did not answer in time after its installation
        downloadFailed,  // the device refused the suite's download
    };

    virtual ~AppCenterView() = default;

    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    virtual void openProgress(OfficeAppProgress* progress) = 0;
    virtual void closeProgress() = 0;
    // True only when the user agreed to install the suite.
    virtual QCoro::Task<bool> confirmInstall() = 0;
    virtual void notify(Notice notice) = 0;
};
