/*
 * Reads an XML report template into a ReportTemplate that cannot be changed once returned.
 * TemplateReader walks the document in one pass with a QXmlStreamReader: first the root <report>,
 * then the page setup, named styles, top-level bands, groups, one sub-detail and declared data
 * sets. Each element's attributes are checked against a fixed list. Any bad value throws a
 * ReportError that carries the template's title and a line number. Once everything is read,
 * finish() numbers every field and aggregate reference into the template's tables, settles each
 * aggregate's scope, group level and whether it must wait for final values, and gathers warnings
 * for objects that reach outside their band. parse and load are the entry points; load reads a
 * file and hands its bytes to parse.
 */
#include "reporting/ReportTemplate.h"

#include "reporting/ReportError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace prg::reporting {

// Gives the name each band kind is written under. The empty string after the switch is reached
// only for a value outside the enumerators.
QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::Title: return QStringLiteral("title");
    case BandKind::ColumnHeader: return QStringLiteral("columnHeader");
    case BandKind::GroupHeader: return QStringLiteral("groupHeader");
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::SubdetailHeader: return QStringLiteral("subdetailHeader");
    case BandKind::Subdetail: return QStringLiteral("subdetail");
    case BandKind::SubdetailFooter: return QStringLiteral("subdetailFooter");
    case BandKind::GroupFooter: return QStringLiteral("groupFooter");
    case BandKind::Summary: return QStringLiteral("summary");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

// Gives the page size in millimetres, with width and height swapped for landscape, so an A4 page
// of 210×297 becomes 297×210.
QSizeF PageSetup::size() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// Shares the printable width among the columns after taking off the gaps between them. Example:
// printable width 190, 3 columns, gap 5 gives (190 − 2·5) / 3 = 60 mm.
double PageSetup::columnWidth() const
{
    // A column count below 1 is treated as one, so the division never uses zero.
    const int n = std::max(1, columns);
    return (printableWidth() - columnGap * (n - 1)) / n;
}

// Only the six top-level bands are held here. Group and sub-detail bands live in their ReportGroup
// or ReportSubdetail, so those kinds give nullptr, as does any band the template leaves out.
const Band* ReportTemplate::band(BandKind kind) const
{
    switch (kind) {
    case BandKind::PageHeader: return m_pageHeader.get();
    case BandKind::Title: return m_titleBand.get();
    case BandKind::ColumnHeader: return m_columnHeader.get();
    case BandKind::Detail: return m_detail.get();
    case BandKind::Summary: return m_summary.get();
    case BandKind::PageFooter: return m_pageFooter.get();
    default: return nullptr;
    }
}

// Returns the position of a declared data set name, compared ignoring case, or -1 when no name
// matches. readData uses this lookup to refuse duplicates, so at most one name can match.
int ReportTemplate::dataIndex(const QString& name) const
{
    for (int i = 0; i < m_dataNames.size(); ++i) {
        if (m_dataNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Collects the names of fields read from declared data set `index`, upper-cased and without
// duplicates, in the order of first use. m_fields is only complete after the reader's finish() has
// run.
QStringList ReportTemplate::dataFieldNames(int index) const
{
    QStringList names;
    for (const FieldInfo& f : m_fields) {
        if (f.source != FieldInfo::Source::Data || f.data != index)
            continue;
        const QString n = f.node->name.toUpper();
        if (!names.contains(n))
            names << n;
    }
    return names;
}

// With `subdetail` false, collects the fields read from the main rows. With it true, collects
// every other source except declared data sets. Names are upper-cased and each one appears once.
QStringList ReportTemplate::fieldNames(bool subdetail) const
{
    QStringList names;
    for (const FieldInfo& f : m_fields) {
        if (f.source == FieldInfo::Source::Data)
            continue;
        const bool onSub = f.source != FieldInfo::Source::Main;
        if (onSub != subdetail)
            continue;
        const QString n = f.node->name.toUpper();
        if (!names.contains(n))
            names << n;
    }
    return names;
}

// ---------------------------------------------------------------------------------------

using Attributes = QHash<QString, QString>;

// Single use: read() consumes the stream and fills m_t, so each template gets a fresh reader, as
// parse does.
class TemplateReader {
public:
    TemplateReader(const QByteArray& xml, const QString& title, const QString& folder)
        : m_xml(xml)
        , m_t(std::make_shared<ReportTemplate>())
        , m_empty(xml.trimmed().isEmpty())
    {
        m_t->m_title = title;
        m_t->m_folder = folder;
    }

    // Reads the root, drains the rest of the stream, then checks the whole template and runs
    // finish(). Any failure throws, so a template is returned only when every check has passed.
    std::shared_ptr<const ReportTemplate> read()
    {
        if (m_empty)
            fail(QStringLiteral("şablon boş ya da <report> öğesi yok"), 1);
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // The first start element decides; a prolog, comments or processing instructions
            // before it are skipped by the loop.
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("şablon <report> ile başlamalı"));
                // The empty list makes any attribute on <report> an error.
                checkAttributes(attributes(), {});
                readReport();
                break;
            }
        }
        // Nothing but comments may follow the template.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        // Catches malformed XML both inside the root and in whatever follows it, including a
        // second top-level element.
        if (m_xml.hasError())
            xmlFail();
        // Guards the case where the loop never met a start element.
        if (!m_sawReport)
            fail(QStringLiteral("şablon boş ya da <report> öğesi yok"));
        // Group and sub-detail bands are printed around detail rows, so declaring them without a
        // detail band is refused.
        if (!m_t->m_detail && (!m_t->m_groups.empty() || m_t->m_subdetail))
            fail(QStringLiteral("grup ve alt ayrıntı bandları bir detail bandı ister"));
        // finish() must wait until the whole document is read: settle needs the final group count,
        // the sub-detail's data name and every <data> declaration, and these may come after the
        // bands that use them.
        finish();
        return m_t;
    }

private:
    // Throws "title, line N: message". The default -1 means the reader's current line; callers
    // that fail after reading pass the line they stored for the object instead.
    [[noreturn]] void fail(const QString& what, qint64 line = -1) const
    {
        throw ReportError(QStringLiteral("%1, satır %2: %3").arg(m_t->m_title).arg(line < 0 ? m_xml.lineNumber() : line).arg(what));
    }

    // Reports the stream's own parse error with both its line and its column.
    [[noreturn]] void xmlFail() const
    {
        throw ReportError(QStringLiteral("%1, satır %2, sütun %3: XML hatası: %4")
                              .arg(m_t->m_title)
                              .arg(m_xml.lineNumber())
                              .arg(m_xml.columnNumber())
                              .arg(m_xml.errorString()));
    }

    // Copies the current element's attributes into a hash keyed by their names.
    Attributes attributes() const
    {
        Attributes a;
        for (const QXmlStreamAttribute& x : m_xml.attributes())
            a.insert(x.name().toString(), x.value().toString());
        return a;
    }

    // Every attribute must appear in `allowed`. The first unknown one, in hash order, fails and
    // names the current element.
    void checkAttributes(const Attributes& a, const QStringList& allowed) const
    {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(QStringLiteral("<%1> öğesinde bilinmeyen nitelik \"%2\"").arg(m_xml.name().toString(), it.key()));
        }
    }

    // An absent key gives `fallback`, or fails when `required`. A present value is trimmed and
    // must read as a finite number with a dot as the decimal separator: "12.5" passes, while
    // "12,5", "nan" or "inf" fail.
    double number(const Attributes& a, const QString& key, double fallback, bool required = false) const
    {
        const auto it = a.find(key);
        if (it == a.end()) {
            if (required)
                fail(QStringLiteral("<%1> öğesinde \"%2\" gerekli").arg(m_xml.name().toString(), key));
            return fallback;
        }
        bool ok = false;
        const double v = it->trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) // "nan" and "inf" read as numbers, and no measure is either
            fail(QStringLiteral("\"%1\" bir sayı olmalı (ondalık ayracı nokta): \"%2\"").arg(key, *it));
        return v;
    }

    // Only the exact lowercase words are accepted, so "True" or "1" fail.
    bool flag(const Attributes& a, const QString& key, bool fallback) const
    {
        const auto it = a.find(key);
        if (it == a.end())
            return fallback;
        if (*it == QLatin1String("true"))
            return true;
        if (*it == QLatin1String("false"))
            return false;
        fail(QStringLiteral("\"%1\" true ya da false olmalı: \"%2\"").arg(key, *it));
    }

    // An empty value or "none" gives an invalid QColor, which stands for no colour at all. Any
    // other value must be a form QColor::fromString accepts, such as #rrggbb or a colour name.
    QColor color(const QString& key, const QString& text) const
    {
        if (text.isEmpty() || text == QLatin1String("none"))
            return {};
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" bir renk olmalı (#rrggbb ya da adı): \"%2\"").arg(key, text));
        return c;
    }

    // These are the keys a <style> may set and a <text> may carry directly. The function-local
    // static builds the list only once.
    static const QStringList& styleKeys()
    {
        static const QStringList keys = {QStringLiteral("font"),       QStringLiteral("size"),       QStringLiteral("bold"),
                                         QStringLiteral("italic"),     QStringLiteral("underline"),  QStringLiteral("align"),
                                         QStringLiteral("valign"),     QStringLiteral("wrap"),       QStringLiteral("color"),
                                         QStringLiteral("background"), QStringLiteral("frame"),      QStringLiteral("frameWidth"),
                                         QStringLiteral("frameColor"), QStringLiteral("padding"),    QStringLiteral("format")};
        return keys;
    }

    // The attributes of named styles an object or band refers to, each over the one before.
    Attributes styled(const QString& names) const
    {
        // Names are separated by spaces, and each later style overwrites the earlier ones key by
        // key. Only styles read so far are in m_styles, so a style must be defined before anything
        // refers to it.
        Attributes merged;
        for (const QString& n : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto it = m_styles.find(n);
            if (it == m_styles.end())
                fail(QStringLiteral("tanımsız biçim \"%1\"").arg(n));
            for (auto a = it->begin(); a != it->end(); ++a)
                merged.insert(a.key(), a.value());
        }
        return merged;
    }

    // Builds a TextStyle from merged attributes, starting from TextStyle's own defaults for font,
    // size, colour, frame width, frame colour and padding. Bold, italic, underline and wrap
    // default to false, and alignment defaults to left and middle. Every value is checked as it is
    // read, so one bad key fails the whole style.
    TextStyle textStyle(const Attributes& a) const
    {
        TextStyle s;
        if (a.contains(QStringLiteral("font")))
            s.fontFamily = a.value(QStringLiteral("font"));
        s.fontSize = number(a, QStringLiteral("size"), s.fontSize);
        // The size must be above 0 and at most 200.
        if (s.fontSize <= 0 || s.fontSize > 200)
            fail(QStringLiteral("yazı boyu 0 ile 200 arasında olmalı"));
        s.bold = flag(a, QStringLiteral("bold"), false);
        s.italic = flag(a, QStringLiteral("italic"), false);
        s.underline = flag(a, QStringLiteral("underline"), false);
        s.wrap = flag(a, QStringLiteral("wrap"), false);
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        const QString align = a.value(QStringLiteral("align"), QStringLiteral("left"));
        if (align == QLatin1String("left"))
            h = Qt::AlignLeft;
        else if (align == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            h = Qt::AlignRight;
        else
            fail(QStringLiteral("align left, center ya da right olmalı: \"%1\"").arg(align));
        const QString valign = a.value(QStringLiteral("valign"), QStringLiteral("middle"));
        if (valign == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (valign == QLatin1String("middle"))
            v = Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else
            fail(QStringLiteral("valign top, middle ya da bottom olmalı: \"%1\"").arg(valign));
        // Horizontal and vertical alignment are joined into one value, for example "right" with
        // "bottom".
        s.align = h | v;
        if (a.contains(QStringLiteral("color")))
            s.color = color(QStringLiteral("color"), a.value(QStringLiteral("color")));
        // Unlike color, background is always assigned: when the key is absent, the empty text
        // gives no background.
        s.background = color(QStringLiteral("background"), a.value(QStringLiteral("background")));
        // Frame words are applied from left to right: "all" sets all four edges, "none" clears
        // them, and each side name adds one edge. So "none top bottom" gives top and bottom, while
        // "left all" gives all four.
        for (const QString& side : a.value(QStringLiteral("frame")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                s.frame = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
            else if (side == QLatin1String("none"))
                s.frame = {};
            else if (side == QLatin1String("left"))
                s.frame |= Qt::LeftEdge;
            else if (side == QLatin1String("top"))
                s.frame |= Qt::TopEdge;
            else if (side == QLatin1String("right"))
                s.frame |= Qt::RightEdge;
            else if (side == QLatin1String("bottom"))
                s.frame |= Qt::BottomEdge;
            else
                fail(QStringLiteral("frame all, none ya da left top right bottom olmalı: \"%1\"").arg(side));
        }
        s.frameWidth = number(a, QStringLiteral("frameWidth"), s.frameWidth);
        if (a.contains(QStringLiteral("frameColor")))
            s.frameColor = color(QStringLiteral("frameColor"), a.value(QStringLiteral("frameColor")));
        s.padding = number(a, QStringLiteral("padding"), s.padding);
        // The format stays empty when the key is absent.
        s.format = a.value(QStringLiteral("format"));
        return s;
    }

    // Children of <report> may come in any order and are handled by their tag. Only <page> is
    // limited here; the other readers enforce their own counts.
    void readReport()
    {
        m_sawReport = true;
        bool sawPage = false;
        while (m_xml.readNextStartElement()) {
            const QString name = m_xml.name().toString();
            if (name == QLatin1String("page")) {
                if (sawPage)
                    fail(QStringLiteral("<page> bir kez yazılır"));
                sawPage = true;
                readPage();
            } else if (name == QLatin1String("style")) {
                readStyle();
            } else if (name == QLatin1String("band")) {
                readTopBand();
            } else if (name == QLatin1String("group")) {
                readGroup();
            } else if (name == QLatin1String("subdetail")) {
                readSubdetail();
            } else if (name == QLatin1String("data")) {
                readData();
            } else {
                fail(QStringLiteral("bilinmeyen öğe <%1>").arg(name));
            }
        }
        // readNextStartElement stops both at the closing tag and on an error, so the error has to
        // be checked separately.
        if (m_xml.hasError())
            xmlFail();
    }

    // The page takes either a named size or an explicit width and height in millimetres, then an
    // orientation, margins and columns. The result must leave room for content.
    void readPage()
    {
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("size"), QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("orientation"),
                            QStringLiteral("margins"), QStringLiteral("columns"), QStringLiteral("columnGap")});
        PageSetup& p = m_t->m_page;
        if (a.contains(QStringLiteral("width")) || a.contains(QStringLiteral("height"))) {
            if (a.contains(QStringLiteral("size")))
                fail(QStringLiteral("size ile width/height birlikte yazılmaz"));
            // Once either width or height is given, both are required, and each must lie between
            // 10 and 2000 mm.
            const double w = number(a, QStringLiteral("width"), 0, true);
            const double h = number(a, QStringLiteral("height"), 0, true);
            if (w < 10 || h < 10 || w > 2000 || h > 2000)
                fail(QStringLiteral("sayfa ölçüleri 10 ile 2000 mm arasında olmalı"));
            // ExactMatch keeps the custom size as written instead of letting it snap to a nearby
            // standard size.
            p.pageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        } else {
            static const QHash<QString, QPageSize::PageSizeId> sizes = {
                {QStringLiteral("A3"), QPageSize::A3},       {QStringLiteral("A4"), QPageSize::A4},
                {QStringLiteral("A5"), QPageSize::A5},       {QStringLiteral("B5"), QPageSize::B5},
                {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal}};
            // The size defaults to A4, and names are matched case-sensitively.
            const QString size = a.value(QStringLiteral("size"), QStringLiteral("A4"));
            if (!sizes.contains(size))
                fail(QStringLiteral("sayfa boyu A3, A4, A5, B5, Letter ya da Legal olmalı: \"%1\"").arg(size));
            p.pageSize = QPageSize(sizes.value(size));
        }
        const QString o = a.value(QStringLiteral("orientation"), QStringLiteral("portrait"));
        if (o == QLatin1String("portrait"))
            p.orientation = QPageLayout::Portrait;
        else if (o == QLatin1String("landscape"))
            p.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("orientation portrait ya da landscape olmalı: \"%1\"").arg(o));
        // Margins take one value for every side, or four values in the order left, top, right,
        // bottom. Each value must be finite and zero or more. "10" gives 10 on all sides; two or
        // three values fail.
        if (a.contains(QStringLiteral("margins"))) {
            QList<double> m;
            for (const QString& part : a.value(QStringLiteral("margins")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                m << part.toDouble(&ok);
                if (!ok || !std::isfinite(m.last()) || m.last() < 0)
                    fail(QStringLiteral("margins bir ya da dört sayı olmalı (sol üst sağ alt)"));
            }
            if (m.size() == 1)
                p.margins = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4)
                p.margins = QMarginsF(m[0], m[1], m[2], m[3]);
            else
                fail(QStringLiteral("margins bir ya da dört sayı olmalı (sol üst sağ alt)"));
        }
        // Columns are read as a number, checked to lie between 1 and 20, then truncated, so "2.7"
        // gives 2.
        const double columns = number(a, QStringLiteral("columns"), 1);
        // The gap is not checked on its own; a gap too wide for the page is caught through
        // columnWidth below.
        p.columnGap = number(a, QStringLiteral("columnGap"), 0);
        if (columns < 1 || columns > 20)
            fail(QStringLiteral("columns 1 ile 20 arasında olmalı"));
        p.columns = int(columns);
        // Uses the oriented size, so in landscape the left and right margins are compared against
        // the longer side.
        const QSizeF s = p.size();
        if (p.margins.left() + p.margins.right() >= s.width() || p.margins.top() + p.margins.bottom() >= s.height())
            fail(QStringLiteral("kenar boşlukları sayfadan büyük"));
        // Example: printable width 190 with 4 columns and a gap of 70 gives (190 − 210) / 4, which
        // is below zero and fails.
        if (p.columnWidth() <= 0)
            fail(QStringLiteral("sütunlar sayfaya sığmıyor"));
        // Any content inside <page> is ignored.
        m_xml.skipCurrentElement();
    }

    // A style needs a name without spaces, because styles are referred to by space-separated
    // lists. It may build on earlier styles through `style`, and its own keys override those. The
    // raw attributes are stored, and a later <style> with the same name replaces the earlier one
    // for everything read after it.
    void readStyle()
    {
        Attributes a = attributes();
        // take() removes the name so that checkAttributes, whose list has no "name", does not
        // refuse it.
        const QString name = a.take(QStringLiteral("name"));
        if (name.isEmpty())
            fail(QStringLiteral("<style> öğesinin adı (name) gerekli"));
        if (name.contains(QLatin1Char(' ')))
            fail(QStringLiteral("biçim adında boşluk olmaz"));
        Attributes base;
        if (a.contains(QStringLiteral("style")))
            base = styled(a.take(QStringLiteral("style")));
        checkAttributes(a, styleKeys());
        for (auto it = a.begin(); it != a.end(); ++it)
            base.insert(it.key(), it.value());
        textStyle(base); // reports a bad value where the style is written
        m_styles.insert(name, base);
        m_xml.skipCurrentElement();
    }

    // The table holds only top-level band types, so "header", "footer" and sub-detail types are
    // refused by readTopBand.
    static bool parseBandKind(const QString& s, BandKind& kind)
    {
        static const QHash<QString, BandKind> kinds = {
            {QStringLiteral("title"), BandKind::Title},           {QStringLiteral("pageHeader"), BandKind::PageHeader},
            {QStringLiteral("columnHeader"), BandKind::ColumnHeader}, {QStringLiteral("detail"), BandKind::Detail},
            {QStringLiteral("summary"), BandKind::Summary},       {QStringLiteral("pageFooter"), BandKind::PageFooter}};
        const auto it = kinds.find(s);
        if (it == kinds.end())
            return false;
        kind = *it;
        return true;
    }

    // Each top-level band kind may be written once. `slot` points at the template's member, so the
    // band that is read is stored in place.
    void readTopBand()
    {
        const QString type = attributes().value(QStringLiteral("type"));
        BandKind kind;
        if (!parseBandKind(type, kind))
            fail(QStringLiteral("band türü title, pageHeader, columnHeader, detail, summary ya da pageFooter olmalı "
                                "(grup ve alt ayrıntı bandları <group> ve <subdetail> içinde yazılır): \"%1\"")
                     .arg(type));
        // `slot` is always set, because parseBandKind only yields the six kinds the switch
        // handles.
        std::unique_ptr<Band>* slot = nullptr;
        switch (kind) {
        case BandKind::Title: slot = &m_t->m_titleBand; break;
        case BandKind::PageHeader: slot = &m_t->m_pageHeader; break;
        case BandKind::ColumnHeader: slot = &m_t->m_columnHeader; break;
        case BandKind::Detail: slot = &m_t->m_detail; break;
        case BandKind::Summary: slot = &m_t->m_summary; break;
        case BandKind::PageFooter: slot = &m_t->m_pageFooter; break;
        default: break;
        }
        if (*slot)
            fail(QStringLiteral("\"%1\" bandı bir kez yazılır").arg(type));
        *slot = readBand(kind, -1);
    }

    // A group needs an expression without aggregates and at most one header and one footer band.
    // Its index is its position in declaration order.
    void readGroup()
    {
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("expression"), QStringLiteral("newPage"), QStringLiteral("repeatHeader")});
        ReportGroup g;
        const QString expr = a.value(QStringLiteral("expression"));
        if (expr.trimmed().isEmpty())
            fail(QStringLiteral("<group> öğesinin ifadesi (expression) gerekli"));
        try {
            // A parse error is rethrown through fail so that it carries the template title and the
            // current line.
            g.expression = Expression::parse(expr);
        } catch (const ReportError& e) {
            fail(e.message());
        }
        if (!g.expression.aggregates().empty())
            fail(QStringLiteral("grup ifadesinde toplam kullanılamaz"));
        g.newPage = flag(a, QStringLiteral("newPage"), false);
        g.repeatHeader = flag(a, QStringLiteral("repeatHeader"), false);
        // The first <group> gets 0. settle treats the highest index as the innermost group, so
        // outer groups are declared first.
        const int index = int(m_t->m_groups.size());
        // These fields are only collected here. finish() registers them as main-row fields,
        // because resolving a field that names a data set needs declarations that may come later.
        for (FieldNode* f : g.expression.fields())
            m_groupFields.push_back(f);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("band"))
                fail(QStringLiteral("<group> içinde yalnız <band type=\"header\"> ve <band type=\"footer\"> olur"));
            const QString type = attributes().value(QStringLiteral("type"));
            if (type == QLatin1String("header") && !g.header)
                g.header = readBand(BandKind::GroupHeader, index);
            else if (type == QLatin1String("footer") && !g.footer)
                g.footer = readBand(BandKind::GroupFooter, index);
            else
                fail(QStringLiteral("<group> içinde bir header ve bir footer bandı olur: \"%1\"").arg(type));
        }
        // The group is pushed after its bands are read, and the index taken earlier matches this
        // position.
        m_t->m_groups.push_back(std::move(g));
    }

    // <data name="belge"/>: a further data set the calling screen gives by that name.
    void readData()
    {
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("name")});
        const QString name = a.value(QStringLiteral("name")).trimmed();
        // The name is trimmed and may contain no space or dot. "main" is reserved, and duplicates
        // are found ignoring case.
        if (name.isEmpty() || name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('.')))
            fail(QStringLiteral("<data> öğesinin adı (name) gerekli; boşluk ve nokta olmaz"));
        if (name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || m_t->dataIndex(name) >= 0)
            fail(QStringLiteral("\"%1\" veri adı bir kez yazılır ve \"main\" olamaz").arg(name));
        m_t->m_dataNames << name;
        m_xml.skipCurrentElement();
    }

    // A template allows one sub-detail. It needs a data name other than "main", at least one link,
    // and a detail band; header and footer bands are optional and may each appear once.
    void readSubdetail()
    {
        if (m_t->m_subdetail)
            fail(QStringLiteral("bir şablonda bir <subdetail> olur"));
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("data"), QStringLiteral("link"), QStringLiteral("printIfEmpty")});
        auto s = std::make_unique<ReportSubdetail>();
        s->dataSet = a.value(QStringLiteral("data"));
        if (s->dataSet.isEmpty() || s->dataSet.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("<subdetail> öğesinin veri adı (data) gerekli ve \"main\" olamaz"));
        // Links are pairs of main field and sub-detail field separated by ';'. "A=B; C=D" gives
        // (A,B) and (C,D); an empty segment after a trailing ';' is skipped, while "A=B=C" or "A="
        // fail.
        for (const QString& pair : a.value(QStringLiteral("link")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            if (sides.size() != 2 || sides[0].trimmed().isEmpty() || sides[1].trimmed().isEmpty())
                fail(QStringLiteral("link \"ANAALAN=ALTALAN; ...\" biçiminde olmalı: \"%1\"").arg(pair));
            s->links.emplace_back(sides[0].trimmed(), sides[1].trimmed());
        }
        if (s->links.empty())
            fail(QStringLiteral("<subdetail> öğesinin bağı (link) gerekli"));
        s->printIfEmpty = flag(a, QStringLiteral("printIfEmpty"), false);
        // The sub-detail is stored before its bands are read, and `sd` refers to the stored
        // object.
        m_t->m_subdetail = std::move(s);
        ReportSubdetail& sd = *m_t->m_subdetail;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("band"))
                fail(QStringLiteral("<subdetail> içinde yalnız bandlar olur"));
            const QString type = attributes().value(QStringLiteral("type"));
            if (type == QLatin1String("header") && !sd.header)
                sd.header = readBand(BandKind::SubdetailHeader, -1);
            else if (type == QLatin1String("detail") && !sd.detail)
                sd.detail = readBand(BandKind::Subdetail, -1);
            else if (type == QLatin1String("footer") && !sd.footer)
                sd.footer = readBand(BandKind::SubdetailFooter, -1);
            else
                fail(QStringLiteral("<subdetail> içinde birer header, detail ve footer bandı olur: \"%1\"").arg(type));
        }
        if (!sd.detail)
            fail(QStringLiteral("<subdetail> bir detail bandı ister"));
    }

    // Shared by every band kind. `group` is the owning group's index, or -1. Height is required
    // and must lie above 0 and at most 2000 mm. firstPage is accepted only on the page header and
    // defaults to true. The band's own style is resolved once and passed to each text.
    std::unique_ptr<Band> readBand(BandKind kind, int group)
    {
        Attributes a = attributes();
        QStringList allowed = {QStringLiteral("type"), QStringLiteral("height"), QStringLiteral("style")};
        if (kind == BandKind::PageHeader)
            allowed << QStringLiteral("firstPage");
        checkAttributes(a, allowed);
        auto band = std::make_unique<Band>();
        band->kind = kind;
        band->group = group;
        band->height = number(a, QStringLiteral("height"), 0, true);
        if (band->height <= 0 || band->height > 2000)
            fail(QStringLiteral("band yüksekliği 0 ile 2000 mm arasında olmalı"));
        band->onFirstPage = flag(a, QStringLiteral("firstPage"), true);
        // Only text objects use the band style; images and lines get nothing from it.
        const Attributes bandStyle = a.contains(QStringLiteral("style")) ? styled(a.value(QStringLiteral("style"))) : Attributes();
        while (m_xml.readNextStartElement()) {
            const QString name = m_xml.name().toString();
            ReportObject o;
            // The object's line is kept because settle runs after reading and reports errors
            // against that stored line.
            o.line = int(m_xml.lineNumber());
            if (name == QLatin1String("text"))
                readText(o, bandStyle);
            else if (name == QLatin1String("image"))
                readImage(o);
            else if (name == QLatin1String("line"))
                readLine(o);
            else
                fail(QStringLiteral("bandda bilinmeyen öğe <%1> (text, image ya da line olur)").arg(name));
            band->objects.push_back(std::move(o));
        }
        return band;
    }

    // x, y, width and height are all required and measured in millimetres. The position must be
    // zero or more, the size above zero, and the far edges within 2000: x 1990 with width 20 gives
    // a right edge of 2010 and fails.
    QRectF box(const Attributes& a) const
    {
        const QRectF r(number(a, QStringLiteral("x"), 0, true), number(a, QStringLiteral("y"), 0, true),
                       number(a, QStringLiteral("width"), 0, true), number(a, QStringLiteral("height"), 0, true));
        if (r.width() <= 0 || r.height() <= 0 || r.x() < 0 || r.y() < 0)
            fail(QStringLiteral("konum ve ölçüler sıfırdan küçük olamaz, genişlik ve yükseklik sıfırdan büyük olmalı"));
        if (r.right() > 2000 || r.bottom() > 2000) // no page is larger
            fail(QStringLiteral("konum ve ölçüler 2000 mm içinde kalmalı"));
        return r;
    }

    // Turns a text template's errors into failures that carry the title and line. fail never
    // returns, so no value is needed after the catch.
    std::vector<TextPart> textParts(const QString& text) const
    {
        try {
            return parseTextTemplate(text);
        } catch (const ReportError& e) {
            fail(e.message());
        }
    }

    // Style keys are applied in order of increasing priority: the "default" style, then the band
    // style, then the object's named styles, then its own attributes. Example: default size 9,
    // band style bold, own size 12 gives bold at size 12. Keys such as x or name also end up in
    // `merged`, but textStyle does not read them.
    void readText(ReportObject& o, const Attributes& bandStyle)
    {
        Attributes own = attributes();
        QStringList allowed = styleKeys();
        allowed << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("width") << QStringLiteral("height")
                << QStringLiteral("name") << QStringLiteral("style") << QStringLiteral("rows");
        checkAttributes(own, allowed);
        // When no style named "default" exists, this starts from an empty set of attributes.
        Attributes merged = m_styles.value(QStringLiteral("default"));
        for (auto it = bandStyle.begin(); it != bandStyle.end(); ++it)
            merged.insert(it.key(), it.value());
        if (own.contains(QStringLiteral("style"))) {
            const Attributes s = styled(own.value(QStringLiteral("style")));
            for (auto it = s.begin(); it != s.end(); ++it)
                merged.insert(it.key(), it.value());
        }
        for (auto it = own.begin(); it != own.end(); ++it)
            merged.insert(it.key(), it.value());
        o.kind = ReportObject::Kind::Text;
        o.name = own.value(QStringLiteral("name"));
        // The repeated-rows data name is only stored here; settle resolves it to a data set index.
        o.rowsDataName = own.value(QStringLiteral("rows")).trimmed();
        o.rect = box(own);
        o.style = textStyle(merged);
        // The content must be plain text: a child element makes the stream report an error, which
        // xmlFail then throws.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            xmlFail();
        o.text = textParts(content);
    }

    // The file attribute is required and is parsed as a text template, so the name may hold
    // expressions. keepAspect defaults to true.
    void readImage(ReportObject& o)
    {
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"),
                            QStringLiteral("name"), QStringLiteral("file"), QStringLiteral("keepAspect")});
        o.kind = ReportObject::Kind::Image;
        o.name = a.value(QStringLiteral("name"));
        o.rect = box(a);
        if (a.value(QStringLiteral("file")).isEmpty())
            fail(QStringLiteral("<image> öğesinin dosyası (file) gerekli"));
        o.text = textParts(a.value(QStringLiteral("file")));
        o.keepAspect = flag(a, QStringLiteral("keepAspect"), true);
        m_xml.skipCurrentElement();
    }

    // The line's end points are stored as a rectangle from (x1,y1) to (x2,y2). That rectangle may
    // have a negative width or height when the line runs right to left or bottom to top. Thickness
    // defaults to 0.5, and a colour is set only when given.
    void readLine(ReportObject& o)
    {
        const Attributes a = attributes();
        checkAttributes(a, {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                            QStringLiteral("thickness"), QStringLiteral("color")});
        o.kind = ReportObject::Kind::Line;
        o.rect = QRectF(QPointF(number(a, QStringLiteral("x1"), 0, true), number(a, QStringLiteral("y1"), 0, true)),
                        QPointF(number(a, QStringLiteral("x2"), 0, true), number(a, QStringLiteral("y2"), 0, true)));
        // The four edges of the unnormalised rectangle are exactly x1, y1, x2 and y2, so each
        // coordinate must be zero or more.
        if (o.rect.left() < 0 || o.rect.top() < 0 || o.rect.right() < 0 || o.rect.bottom() < 0)
            fail(QStringLiteral("çizgi uçları sıfırdan küçük olamaz"));
        o.lineWidth = number(a, QStringLiteral("thickness"), 0.5);
        if (a.contains(QStringLiteral("color")))
            o.lineColor = color(QStringLiteral("color"), a.value(QStringLiteral("color")));
        m_xml.skipCurrentElement();
    }

    // ---- after reading: number fields and aggregates, settle scopes, collect warnings.

    static Scope defaultScope(BandKind kind)
    {
        switch (kind) {
        case BandKind::Detail:
        case BandKind::Subdetail:
            return Scope::Running;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
        case BandKind::SubdetailHeader:
        case BandKind::SubdetailFooter:
            return Scope::Group;
        case BandKind::PageHeader:
        case BandKind::ColumnHeader:
        case BandKind::PageFooter:
            return Scope::Page;
        case BandKind::Title:
        case BandKind::Summary:
            return Scope::Report;
        }
        return Scope::Running;
    }

    static bool isSubdetailBand(BandKind kind)
    {
        return kind == BandKind::SubdetailHeader || kind == BandKind::Subdetail || kind == BandKind::SubdetailFooter;
    }

    // Which rows a data set name stands for: the report's, the sub-detail's or a declared
    // data set's (its index in `data`).
    FieldInfo::Source namedSource(const QString& dataSet, int line, int& data) const
    {
        data = -1;
        if (dataSet.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0)
            return FieldInfo::Source::Main;
        if (m_t->m_subdetail && dataSet.compare(m_t->m_subdetail->dataSet, Qt::CaseInsensitive) == 0)
            return FieldInfo::Source::Subdetail;
        data = m_t->dataIndex(dataSet);
        if (data >= 0)
            return FieldInfo::Source::Data;
        fail(QStringLiteral("bilinmeyen veri adı \"%1\"").arg(dataSet), line);
    }

    // For an aggregate's named data set: true for the sub-detail, false for "main". A declared
    // data set fails, because aggregates sum only report or sub-detail rows.
    bool namesSubdetail(const QString& dataSet, int line) const
    {
        int data = -1;
        const FieldInfo::Source s = namedSource(dataSet, line, data);
        if (s == FieldInfo::Source::Data)
            fail(QStringLiteral("toplamlar yalnız raporun ya da alt ayrıntının satırlarını toplar: \"%1\"").arg(dataSet), line);
        return s == FieldInfo::Source::Subdetail;
    }

    // `data` >= 0: a field without a data set name reads that data set (a repeated text).
    void addField(FieldNode* f, FieldInfo::Source source, int line, int data = -1)
    {
        // A data set written on the field itself overrides both the source and the data index
        // passed in.
        if (!f->dataSet.isEmpty())
            source = namedSource(f->dataSet, line, data);
        else if (data >= 0)
            source = FieldInfo::Source::Data;
        // The id is the field's position in m_fields, so every reference gets its own slot. A
        // field used twice is registered twice.
        f->id = int(m_t->m_fields.size());
        m_t->m_fields.push_back({f, source, source == FieldInfo::Source::Data ? data : -1});
    }

    // For each object in the band, this resolves its rows data set, then registers every field and
    // aggregate of its expressions. It marks which parts must wait for final values and adds
    // warnings for objects that overflow.
    void settle(Band& band)
    {
        const bool subBand = isSubdetailBand(band.kind);
        // The last declared group, or -1 when there are no groups.
        const int innermost = int(m_t->m_groups.size()) - 1;
        for (ReportObject& o : band.objects) {
            if (!o.rowsDataName.isEmpty()) {
                o.rowsData = m_t->dataIndex(o.rowsDataName);
                if (o.rowsData < 0)
                    fail(QStringLiteral("bilinmeyen veri adı \"%1\" (rows); veri <data name=\"...\"/> ile bildirilir").arg(o.rowsDataName),
                         o.line);
            }
            for (TextPart& part : o.text) {
                if (!part.expression)
                    continue;
                Expression& e = *part.expression;
                // A text whose rows repeat from a data set may use neither aggregates nor the page
                // count.
                if (o.rowsData >= 0 && (!e.aggregates().empty() || e.usesPageCount()))
                    fail(QStringLiteral("satırları tekrarlanan metinde (rows) toplam ya da sayfa sayısı kullanılamaz"), o.line);
                // The page and column headers print before the page's rows, so a page-scoped total
                // placed there is only known once the page ends.
                const bool isHeaderOfItsScope = band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader;
                bool deferred = e.usesPageCount();
                for (FieldNode* f : e.fields())
                    addField(f, subBand ? FieldInfo::Source::SubdetailThenMain : FieldInfo::Source::Main, o.line, o.rowsData);
                for (AggregateNode* node : e.aggregates()) {
                    AggregateInfo info;
                    info.node = node;
                    // Example: a sum with no scope in a group footer becomes group-scoped, and the
                    // same sum in the summary band becomes report-scoped.
                    info.scope = node->scope == Scope::Default ? defaultScope(band.kind) : node->scope;
                    info.onSubdetail = node->dataSet.isEmpty() ? subBand : namesSubdetail(node->dataSet, o.line);
                    if (info.onSubdetail && !m_t->m_subdetail)
                        fail(QStringLiteral("alt ayrıntı olmadan alt ayrıntı toplamı"), o.line);
                    // The group level is -2 for totals over sub-detail rows. A group band uses its
                    // own index, and any other band uses the innermost group. With two groups, a
                    // group-scoped sum in the detail band gets level 1.
                    if (info.scope == Scope::Group) {
                        if (info.onSubdetail)
                            info.groupLevel = -2;
                        else if (band.group >= 0)
                            info.groupLevel = band.group;
                        else
                            info.groupLevel = innermost;
                    }
                    // The value waits for final values when it is only known after the rows it
                    // covers: report scope always, page scope in page or column headers, and group
                    // scope in a group header for main rows or in the sub-detail header for
                    // sub-detail rows. So a sum in a group footer is not deferred, but the same
                    // sum in the group header is.
                    info.deferred = info.scope == Scope::Report || (info.scope == Scope::Page && isHeaderOfItsScope) ||
                                    (info.scope == Scope::Group && band.kind == BandKind::GroupHeader && !info.onSubdetail) ||
                                    (info.scope == Scope::Group && band.kind == BandKind::SubdetailHeader && info.onSubdetail);
                    deferred = deferred || info.deferred;
                    // The node's id is its index in m_aggregates.
                    node->id = int(m_t->m_aggregates.size());
                    m_t->m_aggregates.push_back(info);
                    // An aggregate's argument fields read the sub-detail row first when it totals
                    // sub-detail rows, and main rows otherwise.
                    for (FieldNode* f : node->argumentFields)
                        addField(f, info.onSubdetail ? FieldInfo::Source::SubdetailThenMain : FieldInfo::Source::Main, o.line);
                }
                // A part waits when it uses the page count or any deferred aggregate, and the
                // object is flagged when any of its parts waits.
                part.deferred = deferred;
                o.needsFinalValues = o.needsFinalValues || deferred;
            }
            // An image whose file name depends on the page count or on a total fails.
            if (o.kind == ReportObject::Kind::Image && o.needsFinalValues)
                fail(QStringLiteral("resim dosyasının adında sayfa sayısı ya da toplam kullanılamaz"), o.line);
            // Objects reaching outside: printed all the same, but most likely a slip.
            const double width = band.kind == BandKind::Detail || band.kind == BandKind::Subdetail ? m_t->m_page.columnWidth()
                                                                                                  : m_t->m_page.printableWidth();
            // Normalising measures lines drawn right to left or bottom to top by their real
            // extent.
            const QRectF r = o.rect.normalized();
            const QString what = o.name.isEmpty() ? QStringLiteral("nesne") : QStringLiteral("\"%1\"").arg(o.name);
            if (r.right() > width + 0.01)
                m_t->m_warnings << QStringLiteral("satır %1: %2 yazılabilir genişliği (%3 mm) aşıyor")
                                       .arg(o.line)
                                       .arg(what)
                                       .arg(width, 0, 'f', 1);
            if (r.bottom() > band.height + 0.01)
                m_t->m_warnings << QStringLiteral("satır %1: %2 bandın yüksekliğini (%3 mm) aşıyor").arg(o.line).arg(what).arg(band.height, 0, 'f', 1);
        }
    }

    // Registers group fields first, then the top bands in a fixed order, then group bands and
    // finally sub-detail bands, so field and aggregate ids follow that order. It then checks that
    // the bands repeated on each page fit the page.
    void finish()
    {
        for (FieldNode* f : m_groupFields)
            addField(f, FieldInfo::Source::Main, -1);
        for (BandKind k : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary,
                           BandKind::PageFooter}) {
            if (Band* b = const_cast<Band*>(m_t->band(k)))
                settle(*b);
        }
        for (ReportGroup& g : m_t->m_groups) {
            if (g.header)
                settle(*g.header);
            if (g.footer)
                settle(*g.footer);
        }
        if (m_t->m_subdetail) {
            for (Band* b : {m_t->m_subdetail->header.get(), m_t->m_subdetail->detail.get(), m_t->m_subdetail->footer.get()}) {
                if (b)
                    settle(*b);
            }
        }
        // Body height is the oriented page height minus the top and bottom margins. Example: A4
        // portrait with 10 mm margins gives 277. Headers of 20 and 10 plus a footer of 15 make 45,
        // which fits.
        const double pageBody = m_t->m_page.size().height() - m_t->m_page.margins.top() - m_t->m_page.margins.bottom();
        double fixed = 0;
        for (BandKind k : {BandKind::PageHeader, BandKind::ColumnHeader, BandKind::PageFooter}) {
            if (const Band* b = m_t->band(k))
                fixed += b->height;
        }
        if (fixed >= pageBody)
            fail(QStringLiteral("sayfa başlığı, sütun başlığı ve sayfa altı sayfaya sığmıyor"), 1);
    }

    QXmlStreamReader m_xml;
    std::shared_ptr<ReportTemplate> m_t;
    // Maps each style name to its raw attributes, already merged with the styles it builds on.
    QHash<QString, Attributes> m_styles;
    // Field nodes of group expressions, held until finish registers them as main-row fields.
    std::vector<FieldNode*> m_groupFields;
    bool m_sawReport = false;
    bool m_empty = false;
};

// Each call builds a fresh reader. `title` appears in error messages, and `folder` is stored in
// the template.
std::shared_ptr<const ReportTemplate> ReportTemplate::parse(const QByteArray& xml, const QString& title, const QString& folder)
{
    return TemplateReader(xml, title, folder).read();
}

// Joins the folder and file name. If the file cannot be opened, the error shows the native path
// and the system's reason. The bare file name becomes the title used in later messages.
std::shared_ptr<const ReportTemplate> ReportTemplate::load(const QString& folder, const QString& fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Rapor dosyası açılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return parse(f.readAll(), QFileInfo(path).fileName(), folder);
}

} // namespace prg::reporting
