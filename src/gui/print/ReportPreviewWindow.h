#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace zvit {

class FormPages;
class PageView;
class Prompter;

// The preview of the prepared printed form, "Звіти": a window of its own beside the main
// one (not modal), with page turning, zoom, printing after the print dialog, page setup and
// "Зберегти у PDF", and a search for a text through the pages. It keeps the prepared pages alive as long as it is open
// and frees itself when closed.
class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    ReportPreviewWindow(std::shared_ptr<const FormPages> pages, Prompter& prompter, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    // Makes and shows a preview; it goes away by itself when the user closes it.
    static ReportPreviewWindow* showPreview(std::shared_ptr<const FormPages> pages, Prompter& prompter,
                                            QWidget* parent);

    int currentPage() const;  // 0-based
    int pageCount() const;
    double zoom() const;

    void showPage(int index);
    void setZoom(double zoom);
    void zoomToWidth();
    void printForm();
    void pageSetup();
    void saveAsPdf();
    // Goes to the next page that shows the text (from the current one when the text is new);
    // says so when none does. True when found.
    bool findNext(const QString& text);

    QPrinter& printer() { return *m_printer; }

    // What the dialogs answer; tests put their own in place of the real dialogs.
    std::function<std::optional<QString>()> choosePdfFile;
    std::function<bool(QPrinter&)> confirmPrint;
    std::function<bool(QPrinter&)> confirmPageSetup;

private:
    void buildToolBar();
    void updateState();
    std::optional<QString> askPdfFile();

    std::shared_ptr<const FormPages> m_pages;
    Prompter& m_prompter;
    std::unique_ptr<QPrinter> m_printer;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findBox = nullptr;
    QString m_lastFound;
    QAction* m_first = nullptr;
    QAction* m_prior = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

}  // namespace zvit
