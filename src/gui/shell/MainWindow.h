#pragma once
#include <QMainWindow>
#include <memory>

class TAppSettings;

// The main window of the workbench.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The files kept beside the program, read while the window is created.
    TAppSettings& Settings() { return *settings_; }

    // Switches to "ru/" or "en/": help messages and the window's own texts follow.
    void SetLanguage(const QString& folder);

protected:
    // Rewrites orvx.cfg as the window closes.
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<TAppSettings> settings_;
};
