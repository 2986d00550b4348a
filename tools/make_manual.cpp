// Turns a manual written in Markdown into an A4 PDF with page numbers, at build time:
//   qualiprof-manual SOURCE.md OUTPUT.PDF [SCREENSHOTS]
// Pictures are taken relative to the source's folder and shrunk to the page width; a picture
// "images/NAME.png" is taken from the folder SCREENSHOTS first (the build's screenshots of the
// manual's language). The PDF is written to a temporary file and renamed, so a failed run never
// leaves half a manual.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

int fail(const QString& text) {
    QTextStream(stderr) << "qualiprof-manual: " << text << "\n";
    return 1;
}

// The screen resolution QTextDocument::print lays a document out at (Qt's default DPI).
int defaultDpi(bool x) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
    return 100;
}

// The page a position of the laid-out document falls on.
int pageOf(double y, double pageHeight) {
    return int(y / pageHeight);
}

// A heading left at the foot of a page while its text or picture starts on the next one starts
// the next page itself. The pages are found as QTextDocument::print lays them out: a copy of the
// document on the printer with 2 cm margins and the printer's page size.
void keepHeadingsWithTheirText(QTextDocument& doc, QPagedPaintDevice& printer) {
    // One heading at a time, in page order: a move shifts everything after it.
    for (int pass = 0; pass < 100; ++pass) {
        std::unique_ptr<QTextDocument> copy(doc.clone());
        for (QTextBlock s = doc.firstBlock(), d = copy->firstBlock(); s.isValid() && d.isValid();
             s = s.next(), d = d.next())
            d.layout()->setFormats(s.layout()->formats());
        QAbstractTextDocumentLayout* layout = copy->documentLayout();
        layout->setPaintDevice(&printer);
        const int marginX = int(2 / 2.54 * defaultDpi(true));
        const int marginY = int(2 / 2.54 * defaultDpi(false));
        QTextFrameFormat frame = copy->rootFrame()->frameFormat();
        frame.setLeftMargin(marginX);
        frame.setRightMargin(marginX);
        frame.setTopMargin(marginY);
        frame.setBottomMargin(marginY);
        copy->rootFrame()->setFrameFormat(frame);
        const QSizeF page(printer.width(), printer.height());
        copy->setPageSize(page);

        bool moved = false;
        auto isHeading = [](const QTextBlock& b) { return b.blockFormat().headingLevel() > 0; };
        QTextBlock original = doc.firstBlock();
        for (QTextBlock b = copy->firstBlock(); b.isValid() && original.isValid();
             b = b.next(), original = original.next()) {
            // Headings that follow each other go as one: the first of them takes the break.
            if (!isHeading(b) || (b.previous().isValid() && isHeading(b.previous()))) continue;
            QTextBlock text = b.next();
            QTextBlock chainEnd = original;
            while (text.isValid() && isHeading(text)) {
                text = text.next();
                chainEnd = chainEnd.next();
            }
            if (!text.isValid()) continue;
            const double top = layout->blockBoundingRect(b).top();
            if (top < marginY + 1) continue;  // first on the first page
            // A line that does not fit moves to the next page inside its block.
            const QTextLayout* lines = text.layout();
            const double textTop = layout->blockBoundingRect(text).top() +
                                   (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0);
            const bool breaks =
                original.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
            if (breaks || pageOf(textTop, page.height()) == pageOf(top, page.height())) continue;
            for (QTextBlock h = original;; h = h.next()) {
                QTextBlockFormat f = h.blockFormat();
                f.setPageBreakPolicy(h == original ? QTextFormat::PageBreak_AlwaysBefore
                                                   : QTextFormat::PageBreak_Auto);
                QTextCursor(h).setBlockFormat(f);
                if (h == chainEnd) break;
            }
            moved = true;
            break;
        }
        if (!moved) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return fail(QStringLiteral("usage: qualiprof-manual SOURCE.md OUTPUT.PDF [SCREENSHOTS]"));
    const QString source = args[1], output = args[2];
    const QString shots = args.value(3);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(source + ": " + in.errorString());
    const QString markdown = QString::fromUtf8(in.readAll());
    const QDir base = QFileInfo(source).absoluteDir();

    QPdfWriter pdf(output + QStringLiteral(".part"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(QFileInfo(output).completeBaseName());
    pdf.setCreator(QStringLiteral("QUALIPROF"));

    QTextDocument doc;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1e3c5a; } h2 { color: #1e3c5a; }"));
    doc.setMarkdown(markdown);

    // The pictures: loaded from the source folder, at most the text width, at the print scale.
    const QRect paper = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const double pxPerPt = pdf.resolution() / 72.0;
    // Layout units of the printed document are points at 72 dpi scaled to the device.
    const double textWidth = paper.width() / pxPerPt;
    QStringList missing;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
            QTextImageFormat img = f.charFormat().toImageFormat();
            QImage picture;
            static const QString kImages = QStringLiteral("images/");
            if (!shots.isEmpty() && img.name().startsWith(kImages))
                picture.load(QDir(shots).filePath(img.name().mid(kImages.size())));
            if (picture.isNull()) picture.load(base.filePath(img.name()));
            if (picture.isNull()) {
                missing.append(img.name());
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(img.name()), picture);
            // Screenshots are taken at about 110 dpi; shown at that size unless too wide.
            double w = picture.width() * 72.0 / 110.0;
            double h = picture.height() * 72.0 / 110.0;
            if (w > textWidth) {
                h *= textWidth / w;
                w = textWidth;
            }
            img.setWidth(w);
            img.setHeight(h);
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(img);
        }
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("pictures not found: ") + missing.join(", "));

    keepHeadingsWithTheirText(doc, pdf);
    doc.print(&pdf);
    QFile::remove(output);
    if (!QFile::rename(output + QStringLiteral(".part"), output))
        return fail(QStringLiteral("cannot write ") + output);
    return 0;
}
