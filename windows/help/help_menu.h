#pragma once

#include "keypad/help_commands.h"
#include "keypad/window_services.h"
#include "windows/help/about_window.h"
#include "windows/help/document_viewer.h"

#include <QPointer>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;
class WindowStacking;

// The Help menu's commands and the secondary windows they open. Each hands the topmost band over from the
// keypad to the window it opens; it comes back to the keypad when that window closes.
class HelpMenu : public HelpCommands, public SecondaryWindows
{
public:
    // STOP_LOADING, when given, says when a viewer is to stop building its document early: the program is
    // being asked to end. A viewer stopped so is not shown: its document would be cut short.
    HelpMenu(WindowStacking& stacking, QString documentDirectory, std::function<bool()> stopLoading = {});

    void setKeypadWindow(QWidget* keypad) { m_keypad = keypad; }
    // For tests: how long the About window stays open.
    void setAboutInterval(int milliseconds) { m_aboutIntervalMs = milliseconds; }
    AboutWindow* aboutWindow() const { return m_about; }

    void OpenFaq() override { OpenViewer(ViewerKind::Faq); }
    void OpenLicense() override { OpenViewer(ViewerKind::License); }
    void Contact() override;
    void OpenAbout() override;

    // Run by the keypad's shut-down: closes the About window, and dismisses an open Contact box, whose link is
    // then not opened.
    void CloseSecondaryWindows() override;

    static QString contactText();
    static QString mailLink();

private:
    void OpenViewer(ViewerKind kind);

    WindowStacking& m_stacking;
    QString m_documentDirectory;
    QPointer<QWidget> m_keypad;
    QPointer<AboutWindow> m_about;
    QPointer<QMessageBox> m_contactBox;
    std::function<bool()> m_stopLoading;
    bool m_keypadShutDown = false;
    int m_aboutIntervalMs;
};
