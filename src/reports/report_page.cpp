/*
 * Builds a report as a flat list of texts, pictures and filled rectangles, each tagged with a page
 * index, and renders that list to an A4 PDF at 72 dpi, so one unit is one point. TReportBuilder
 * measures each text against an unpainted PDF writer, so stored widths match what the renderer
 * draws. Layout code calls text, picture, rect and newPage, then takes the document. StampPages
 * adds up to two lines to every page of a finished document. RenderReport paints the document page
 * by page, and WriteReport renders it and stores the bytes atomically.
 */
#include "reports/report_page.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "core/textfile.h"

namespace qp {

namespace {

// Longer texts run far off the page anyway; the cut keeps the writer quick on hostile input.
constexpr qsizetype kMaxPrintedChars = 2000;

// Measuring and drawing both build their font here, so kerning and size agree between stored
// widths and printed text.
QFont reportFont(const QString& family, double size, bool bold) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

// Zero margins at 72 dpi map layout points directly onto the A4 page (about 595 × 842 points).
void setupWriter(QPdfWriter& w) {
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(QPageLayout::Portrait);
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    w.setResolution(72);
}

QString xmlEscaped(const QString& s) {
    return s.toHtmlEscaped();
}

// The title fills both the title and description fields, and the author fills both creator fields.
QByteArray xmpPacket() {
    const QString title = QStringLiteral("QUALIPROF REPORT");
    const QString author = QStringLiteral("QUALIPROF");
    const QString keywords = QStringLiteral("QUALIPROF board profile report");
    const QString xmp =
        QStringLiteral(
            "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
            "</dc:description>\n"
            "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "<pdf:Keywords>%3</pdf:Keywords>\n"
            "<xmp:CreatorTool>%2</xmp:CreatorTool>\n"
            "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
            .arg(xmlEscaped(title), xmlEscaped(author), xmlEscaped(keywords));
    return xmp.toUtf8();
}

// WrapLines may cut after any of these characters.
bool isBreakChar(QChar c) {
    switch (c.unicode()) {
        case ' ':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Fonts are tried in a fixed order, with names compared case-insensitively. The warning is added
// only for Japanese when neither preferred family is installed, and the default family is still
// returned.
QString SetRepFont(const QString& Sprache, QStringList* warnings) {
    const QStringList families = QFontDatabase::families();
    auto installed = [&](const QString& name) {
        return families.contains(name, Qt::CaseInsensitive);
    };
    if (installed(QStringLiteral("Arial Unicode MS"))) return QStringLiteral("Arial Unicode MS");
    if (Sprache.toUpper() == QLatin1String("JAPANESE")) {
        if (installed(QStringLiteral("Meiryo"))) return QStringLiteral("Meiryo");
        if (warnings)
            warnings->append(QStringLiteral(
                "\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb\u3057\u3066\u304f\u3060\u3055\u3044 "
                "<Arial Unicode MS>!"));
    }
    return QStringLiteral("Arial");
}

// Control characters and DEL become blanks, so tabs and line breaks print as spaces on a single
// line.
QString PrintableText(const QString& text) {
    QString out = text.left(kMaxPrintedChars);
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return out;
}

// Each line ends just after the last break character within the first wrapCol characters, and the
// break character stays at the line's end. For example, "ab cd ef" at 4 gives "ab ", "cd ", "ef".
QStringList WrapLines(const QString& text, int wrapCol) {
    QStringList lines;
    QString rest = text;
    // A zero or negative column is treated as 1.
    wrapCol = std::max(wrapCol, 1);
    while (rest.size() > wrapCol) {
        qsizetype cut = -1;
        for (qsizetype i = std::min<qsizetype>(wrapCol, rest.size()) - 1; i >= 0; --i)
            if (isBreakChar(rest.at(i))) {
                cut = i;
                break;
            }
        if (cut < 0) {
            // A run without a break character stays whole: break after its end.
            for (qsizetype i = wrapCol; i < rest.size(); ++i)
                if (isBreakChar(rest.at(i))) {
                    cut = i;
                    break;
                }
            // With no break character anywhere after the limit, the rest stays as one long final
            // line.
            if (cut < 0) break;
        }
        lines.append(rest.left(cut + 1));
        rest = rest.mid(cut + 1);
    }
    // Empty input yields one empty line, so callers always get at least one line.
    if (!rest.isEmpty() || lines.isEmpty()) lines.append(rest);
    return lines;
}

TReportBuilder::TReportBuilder(const QString& fontName) {
    doc_.fontName = fontName;
    // A PDF device that is never painted on: it only lends its metrics.
    sink_ = std::make_unique<QBuffer>();
    sink_->open(QIODevice::WriteOnly);
    // The writer only lends its metrics and writes into a buffer that is never painted on.
    metrics_ = std::make_unique<QPdfWriter>(sink_.get());
    setupWriter(*metrics_);
}

TReportBuilder::~TReportBuilder() = default;

double TReportBuilder::textWidth(const QString& text, double size, bool bold) const {
    return QFontMetricsF(reportFont(doc_.fontName, size, bold), metrics_.get())
        .horizontalAdvance(text);
}

void TReportBuilder::text(double x, double y, double size, bool bold, const QString& s,
                          const QColor& colour) {
    // Text is sanitised before it is measured, so the stored width fits the characters actually
    // printed.
    const QString t = PrintableText(s);
    // Empty texts add no element at all.
    if (t.isEmpty()) return;
    const QFontMetricsF fm(reportFont(doc_.fontName, size, bold), metrics_.get());
    TReportElement e;
    e.type = TElementType::Text;
    e.page = page_;
    e.x = x;
    e.y = y;
    // The element's y is the top of the text. RenderReport adds the ascent to reach the baseline.
    e.w = fm.horizontalAdvance(t);
    e.h = fm.height();
    e.size = size;
    e.bold = bold;
    e.colour = colour.isValid() ? colour : QColor(Qt::black);
    e.text = t;
    doc_.elements.push_back(std::move(e));
}

void TReportBuilder::picture(double x, double y, double w, double h, const QImage& image,
                             const QString& name) {
    // Null or empty images are skipped. Others are stretched to w × h when rendered.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
    TReportElement e;
    e.type = TElementType::Picture;
    e.page = page_;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.picture = image;
    e.pictureName = name;
    doc_.elements.push_back(std::move(e));
}

void TReportBuilder::rect(double x, double y, double w, double h, const QColor& colour) {
    TReportElement e;
    e.type = TElementType::Rect;
    e.page = page_;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.colour = colour;
    doc_.elements.push_back(std::move(e));
}

int TReportBuilder::newPage() {
    ++page_;
    // pageCount follows the highest page index, so elements may only use pages below it.
    doc_.pageCount = page_ + 1;
    return page_;
}

double TReportBuilder::OutputWraped(const QString& s, double x, double step, int wrapCol,
                                    double limit, double y, double size, bool bold) {
    const QString t = PrintableText(s);
    // The width test is in points, but the wrap is by character count.
    if (textWidth(t, size, bold) < limit) {
        text(x, y, size, bold, t);
        // The return value is the y of the last line written: y itself for a single line, or y +
        // step × (lines − 1) when wrapped.
        return y;
    }
    const QStringList lines = WrapLines(t, wrapCol);
    double ly = y;
    for (int i = 0; i < lines.size(); ++i) {
        ly = y + step * i;
        text(x, ly, size, bold, lines[i]);
    }
    return ly;
}

void StampPages(TReportDoc& doc, const QStringList& given) {
    QStringList lines;
    for (const QString& l : given)
        if (!l.trimmed().isEmpty()) lines << l;
    if (lines.isEmpty()) return;
    // A scratch builder measures each line. Its element is then moved into the document with the
    // page set.
    TReportBuilder b(doc.fontName);
    constexpr double kSize = 7;
    for (int page = 0; page < doc.pageCount; ++page) {
        for (int i = 0; i < lines.size() && i < 2; ++i) {
            // The first line prints in dark red at y 5 and the second in black at y 14, both bold
            // at 7 points.
            b.text(24, 5 + 9 * i, kSize, true, lines[i], i == 0 ? QColor(176, 0, 0) : Qt::black);
            // text() always adds an element here, because a line that is not blank stays non-empty
            // after PrintableText.
            TReportElement e = b.doc().elements.back();
            b.doc().elements.pop_back();
            e.page = page;
            doc.elements.push_back(std::move(e));
        }
    }
}

QByteArray RenderReport(const TReportDoc& doc, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setupWriter(writer);
        writer.setTitle(QStringLiteral("QUALIPROF REPORT"));
        writer.setCreator(QStringLiteral("QUALIPROF"));
        writer.setDocumentXmpMetadata(xmpPacket());
        QPainter p;
        if (!p.begin(&writer)) {
            if (error) *error = QStringLiteral("The PDF writer could not start.");
            return QByteArray();
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each page scans every element and skips those of other pages, so elements keep their
        // order within a page.
        for (int page = 0; page < doc.pageCount; ++page) {
            if (page > 0) writer.newPage();
            for (const TReportElement& e : doc.elements) {
                if (e.page != page) continue;
                switch (e.type) {
                    case TElementType::Text: {
                        const QFont f = reportFont(doc.fontName, e.size, e.bold);
                        p.setFont(f);
                        p.setPen(e.colour);
                        const QFontMetricsF fm(f, &writer);
                        p.drawText(QPointF(e.x, e.y + fm.ascent()), e.text);
                        break;
                    }
                    case TElementType::Picture:
                        p.drawImage(QRectF(e.x, e.y, e.w, e.h), e.picture);
                        break;
                    case TElementType::Rect:
                        // The brush is reset after each rectangle so later drawing does not
                        // inherit the fill.
                        p.setPen(QPen(e.colour, 0.5));
                        p.setBrush(e.colour);
                        p.drawRect(QRectF(e.x, e.y, e.w, e.h));
                        p.setBrush(Qt::NoBrush);
                        break;
                }
            }
        }
        if (!p.end()) {
            if (error) *error = QStringLiteral("The PDF writer failed.");
            return QByteArray();
        }
    }
    return bytes;
}

bool WriteReport(const QString& path, const TReportDoc& doc, QString* error, QString* written) {
    QString why;
    const QByteArray bytes = RenderReport(doc, &why);
    // An empty result means rendering failed, and `why` then holds the renderer's reason.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The report %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    // With `written` given, writeNewFileAtomic receives it; otherwise writeFileAtomic is used.
    // Both failures give the same message, naming the native path and the reason.
    if (written ? !writeNewFileAtomic(path, bytes, written, &why)
                : !writeFileAtomic(path, bytes, &why)) {
        if (error)
            *error = QStringLiteral("The report %1 could not be written: %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

}  // namespace qp
