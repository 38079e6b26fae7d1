#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QTextBrowser;
class WindowStacking;

enum class ViewerKind
{
    Faq,
    License,
};

// frmHelp and frmLicense: a document of the program's, shown read-only in a resizable window that owns the
// topmost band while it is open and leaves it when it closes. Giving the band back to the keypad is the opener's
// part, once the viewer's window is gone (HelpMenu::OpenViewer).
class DocumentViewer : public QDialog
{
    Q_OBJECT

public:
    // STOP_LOADING, when given, stops the building of a long document early, keeping what it has.
    DocumentViewer(ViewerKind kind, const QString& documentDirectory, QWidget* keypad, WindowStacking& stacking,
                   const std::function<bool()>& stopLoading = {});

    QTextBrowser* view() const { return m_rtbMain; }

    // The file each viewer shows, its caption, and the height its view gives up to the window, in twips.
    static QString documentName(ViewerKind kind);
    static QString caption(ViewerKind kind);
    static int heightSubtracted(ViewerKind kind);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void load(const QString& path, const std::function<bool()>& stopLoading);
    void fitView();
    void leaveBand();

    ViewerKind m_kind;
    QWidget* m_keypad;
    WindowStacking& m_stacking;
    QTextBrowser* m_rtbMain;
    bool m_leftBand = false;
};
