#pragma once
// Reads a written workbook back without an office program: the parts out of the zip with
// `unzip -p`, the XML with QXmlStreamReader. Enough for the sheets the exports write.

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include "test_support.h"

namespace qp::test {

struct WorkbookCell {
    bool isText = false;
    QString text;  // the text of a text cell, the stored value of a number cell
    double number = 0;
    QString format;  // the number format code of the cell's style
};

struct Workbook {
    bool ok = false;
    QStringList sheets;
    QMap<QString, WorkbookCell> cells;  // of the first sheet, by reference ("A1")
    // Also formulas or inline texts, which the exports must never write.
    int formulas = 0;

    bool has(const QString& ref) const { return cells.contains(ref); }
};

inline QByteArray zipPart(const QString& file, const QString& part) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    p.waitForFinished(kOuterLimitMs);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Characters XML cannot hold (CR, other controls) are written as "_xHHHH_".
inline QString unescapeXlsx(const QString& s) {
    static const QRegularExpression code(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = code.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

inline Workbook readWorkbook(const QString& file) {
    Workbook wb;
    const QByteArray book = zipPart(file, QStringLiteral("xl/workbook.xml"));
    const QByteArray sheet = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = zipPart(file, QStringLiteral("xl/styles.xml"));
    if (book.isEmpty() || sheet.isEmpty() || styles.isEmpty()) return wb;
    const QByteArray shared = zipPart(file, QStringLiteral("xl/sharedStrings.xml"));

    for (QXmlStreamReader x(book); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            wb.sheets.append(x.attributes().value("name").toString());

    QStringList strings;
    for (QXmlStreamReader x(shared); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"si") strings.append(QString());
        if (x.name() == u"t") strings.last() += unescapeXlsx(x.readElementText());
    }

    // Number formats by id (the built-in ones libxlsxwriter may choose), then the cell styles.
    QMap<int, QString> numFmts = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
    QStringList xfFormats;
    bool inCellXfs = false;
    for (QXmlStreamReader x(styles); !x.atEnd();) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"numFmt")
                numFmts[x.attributes().value("numFmtId").toInt()] =
                    x.attributes().value("formatCode").toString();
            if (x.name() == u"cellXfs") inCellXfs = true;
            if (inCellXfs && x.name() == u"xf")
                xfFormats.append(numFmts.value(x.attributes().value("numFmtId").toInt()));
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }

    QString ref, type;
    int style = 0;
    for (QXmlStreamReader x(sheet); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            style = x.attributes().value("s").toInt();
        } else if (x.name() == u"f" || x.name() == u"is") {
            ++wb.formulas;
        } else if (x.name() == u"v") {
            WorkbookCell c;
            const QString v = x.readElementText();
            c.isText = type == u"s";
            c.text = c.isText ? strings.value(v.toInt()) : v;
            c.number = c.isText ? 0 : v.toDouble();
            c.format = xfFormats.value(style);
            wb.cells.insert(ref, c);
        }
    }
    wb.ok = true;
    return wb;
}

}  // namespace qp::test
