#pragma once
// The page model of every report: pages of placed elements (text, picture, grey rectangle) in
// points from the top-left of an A4 portrait page, and the one painter that turns it into a PDF.
//
// Texts are measured with the PDF device's metrics (72 dpi), never the screen's, so a wrapped
// cell breaks where it will on paper. A text's line box top is at its y; the base line lies one
// font ascent lower.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPdfWriter;
class QBuffer;

namespace qp {

constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
// Lists that continue on further pages never go below this line (the comment sits under it).
constexpr double kListBottom = 790.0;

enum class TElementType { Text, Picture, Rect };

struct TReportElement {
    TElementType type = TElementType::Text;
    int page = 0;
    double x = 0, y = 0, w = 0, h = 0;  // text: its measured width and line height
    double size = 9;                    // font size in points
    bool bold = false;
    QColor colour = Qt::black;  // text colour; a rectangle's fill and outline
    QString text;
    QImage picture;
    QString pictureName;  // what the picture is (for the layout listing)
};

struct TReportDoc {
    QString fontName = QStringLiteral("Arial");
    int pageCount = 1;
    std::vector<TReportElement> elements;
    // Messages of the layout (a missing font), once per report.
    QStringList warnings;
};

// SetRepFont: "Arial", or "Arial Unicode MS" when installed; for Japanese "Meiryo" when
// installed, else Arial with a warning naming the missing font.
QString SetRepFont(const QString& Sprache, QStringList* warnings = nullptr);

// Places elements page by page.
class TReportBuilder {
  public:
    explicit TReportBuilder(const QString& fontName = QStringLiteral("Arial"));
    ~TReportBuilder();
    TReportBuilder(const TReportBuilder&) = delete;
    TReportBuilder& operator=(const TReportBuilder&) = delete;

    // Control characters (NUL included) print as blanks; an empty text places nothing.
    void text(double x, double y, double size, bool bold, const QString& text,
              const QColor& colour = Qt::black);
    // A null or empty picture leaves its place empty.
    void picture(double x, double y, double w, double h, const QImage& image, const QString& name);
    void rect(double x, double y, double w, double h, const QColor& colour);
    // Starts a new page and returns its index.
    int newPage();
    int page() const { return page_; }

    double textWidth(const QString& text, double size, bool bold) const;
    // A text narrower than `limit` at (x, y); otherwise lines of at most `wrapCol` characters,
    // broken after the last blank or , - . / : ; before that column (a run without one is not
    // split), `step` apart. Returns the y of the last line written.
    double OutputWraped(const QString& text, double x, double step, int wrapCol, double limit,
                        double y, double size, bool bold = false);

    TReportDoc& doc() { return doc_; }
    TReportDoc take() { return std::move(doc_); }

  private:
    TReportDoc doc_;
    int page_ = 0;
    // Declared before the writer that uses it, so it is destroyed after it.
    std::unique_ptr<QBuffer> sink_;
    std::unique_ptr<QPdfWriter> metrics_;
};

// Says the instrument's state at the top of every page, above what the layouts place (from
// 24 points down): the first line in red, the others in black. At most two lines fit.
void StampPages(TReportDoc& doc, const QStringList& lines);

// The lines OutputWraped writes for a text (the break rule alone).
QStringList WrapLines(const QString& text, int wrapCol);

// Printable form of user text: control characters become blanks.
QString PrintableText(const QString& text);

// The whole PDF in memory: A4 portrait, 72 units per inch, title "QUALIPROF REPORT", creator,
// author, subject and keywords. Empty with a message when the writer fails.
QByteArray RenderReport(const TReportDoc& doc, QString* error = nullptr);

// Renders and writes the file whole (temporary file renamed over the target): on failure the
// old file stays as it was and the message names the file and the reason. With `written`, a
// file of that name is never replaced: the report gets the next free name (core/textfile.h),
// returned there.
bool WriteReport(const QString& path, const TReportDoc& doc, QString* error = nullptr,
                 QString* written = nullptr);

}  // namespace qp
