/*
 * Writes the form's pages into a PDF file through Qt's PDF writer. GuiScope makes sure a Gui
 * application object exists for the length of the call. writeFormPdf draws every page with one
 * FormPainter into a temporary file beside the target. It then checks and flushes that file, syncs
 * it, and only then lets it replace the target. On any failure the temporary file is removed and
 * the target is left as it was.
 */
#include "render/FormPdf.h"

#include "common/Prompter.h"
#include "print/FormPages.h"
#include "render/FormPainter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>
#include <memory>

namespace zvit {

namespace {

// Dots per inch of the PDF's drawing; text stays text whatever this is.
constexpr int kResolution = 1200;

// Qt's chatter about the session (no runtime folder, no fonts cache, ...) is not the
// command line's business: only what stops Qt reaches standard error.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped; only critical and fatal ones are printed, each
    // on its own line.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// An application object for the length of a call, when the caller has none.
class GuiScope {
public:
    GuiScope()
    {
        // An application that already exists is used as it is: m_app stays empty, so the
        // destructor restores nothing.
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The handler is swapped only when an application is made here, and the old one is put
        // back after the application is destroyed, so messages from its teardown stay quiet too.
        m_previous = qInstallMessageHandler(quietMessages);
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    ~GuiScope()
    {
        if (m_app) {
            m_app.reset();
            qInstallMessageHandler(m_previous);
        }
    }
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;

private:
    QtMessageHandler m_previous = nullptr;
    // QCoreApplication keeps a reference to argc and the argv array. These members therefore live
    // in the object, and m_app, declared last, is destroyed before them.
    int m_argc = 1;
    char m_name[12] = "zvit1df-pdf";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

QPageSize pageSize(const LayoutPage& page)
{
    // A layout within half a millimetre of A4 in both sides gets the named A4 size; for example
    // 210 by 297 is A4, while 210 by 290 gets a custom size kept exactly.
    const QPageSize a4(QPageSize::A4);
    const QSizeF mm = a4.size(QPageSize::Millimeter);
    if (std::abs(mm.width() - page.width) < 0.5 && std::abs(mm.height() - page.height) < 0.5)
        return a4;
    return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

Status writeFormPdf(const FormPages& pages, const fs::path& file, Prompter& prompter)
{
    GuiScope gui;
    const fs::path temporary = temporarySibling(file);
    QFile out(QString::fromStdU16String(temporary.u16string()));
    if (!out.open(QIODevice::WriteOnly))
        return makeError(ErrorCode::Io,
                         "Не вдалося створити файл " + displayPath(file) + ": " + out.errorString().toStdString());
    Status written;
    {
        const int count = pages.pageCount();
        ProgressScope progress(prompter, "Експорт даних...", count);
        QPdfWriter writer(&out);
        writer.setResolution(kResolution);
        writer.setTitle(QStringLiteral("Форма № 1ДФ"));
        writer.setCreator(QStringLiteral("Звіт 1ДФ"));
        writer.setPageSize(pageSize(pages.layout().page));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            written = makeError(ErrorCode::Io, "Не вдалося почати файл " + displayPath(file));
        } else {
            // One painter for all pages, so the fonts and fitted texts it keeps are reused from
            // page to page.
            FormPainter form;
            for (int i = 0; i < count; ++i) {
                // begin() opens the first page, so a new page is started only before the second
                // and later ones.
                if (i > 0)
                    writer.newPage();
                form.paint(painter, pages.page(i));
                progress.step(i + 1);
            }
            if (!painter.end())
                written = makeError(ErrorCode::Io, "Не вдалося записати файл " + displayPath(file));
        }
    }
    // The writer and painter are destroyed at the end of the block above, so all their output has
    // reached the file before its error state is read.
    if (written && (out.error() != QFileDevice::NoError || !out.flush()))
        written = makeError(ErrorCode::Io,
                            "Не вдалося записати файл " + displayPath(file) + ": " + out.errorString().toStdString());
    out.close();
    if (written)
        written = syncFile(temporary);
    if (written)
        written = replaceFile(temporary, file);
    // Any failed step leaves the target untouched and removes the partial temporary file.
    if (!written)
        (void)removeFileIfExists(temporary);
    return written;
}

}  // namespace zvit
