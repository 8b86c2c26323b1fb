#pragma once

#include "reporting/ReportExpression.h"

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace prg::reporting {

// The bands of a report, in the order the program prints them.
enum class BandKind : quint8 {
    PageHeader,      // top of every page (optionally not on the first)
    Title,           // once, on the first page, under the page header
    ColumnHeader,    // under the page header (and the title) on every page
    GroupHeader,     // when a group starts
    Detail,          // once per row of the report's data
    SubdetailHeader, // before the sub-detail rows of a row
    Subdetail,       // once per related row of the second data set
    SubdetailFooter, // after the sub-detail rows of a row
    GroupFooter,     // right after the last row of a group
    Summary,         // once, after the last row
    PageFooter       // bottom of every page
};
// The band's name as templates and layout dumps write it ("title", "pageHeader", ...).
QString bandKindName(BandKind kind);

// How a text object looks. Sizes in millimetres except font sizes and frame widths (points).
struct TextStyle {
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QColor color = Qt::black;
    QColor background;            // invalid: none
    Qt::Edges frame;              // sides with a frame line
    double frameWidth = 0.5;      // points
    QColor frameColor = Qt::black;
    double padding = 0.8;         // millimetres between the frame and the text, left and right
    QString format;               // display mask of numbers or dates
};

struct ReportObject {
    enum class Kind : quint8 { Text, Image, Line };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;                  // millimetres from the band's top left (a line: from topLeft to bottomRight)
    TextStyle style;
    std::vector<TextPart> text;   // a text's content, or an image's file name (may hold expressions)
    bool needsFinalValues = false;// shows the page count or a total known only later
    bool keepAspect = true;       // images
    double lineWidth = 0.5;       // lines, points
    QColor lineColor = Qt::black;
    int line = 0;                 // line of the template file, for messages
    // A text printed once for each row of a named data set, the rows' texts one under the
    // other: the data set's index in ReportTemplate::dataNames(), or -1.
    int rowsData = -1;
    QString rowsDataName;         // as written, until the template is read to its end
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;            // millimetres
    std::vector<ReportObject> objects;
    bool onFirstPage = true;      // page header: also on the first page
    int group = -1;               // group header/footer: the group's index, outermost 0
};

struct ReportGroup {
    Expression expression;        // rows with the same value belong to the same group
    bool newPage = false;         // every group after the first starts a new page
    bool repeatHeader = false;    // the header is printed again at the top of a continued page
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

// Rows of a second data set printed under each row of the report's data, related by fields.
struct ReportSubdetail {
    QString dataSet;                                   // the name the caller binds the rows to
    std::vector<std::pair<QString, QString>> links;    // report data field -> sub-detail field
    bool printIfEmpty = false;                         // header and footer even without rows
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> detail;
    std::unique_ptr<Band> footer;
};

struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(15, 12, 15, 12); // millimetres: left, top, right, bottom
    int columns = 1;                               // detail bands side by side (labels)
    double columnGap = 0;                          // millimetres between columns

    // The page as printed, in millimetres (width and height swapped for landscape).
    QSizeF size() const;
    double printableWidth() const { return size().width() - margins.left() - margins.right(); }
    double columnWidth() const;
};

// Which rows and which reset an aggregate of the template follows; numbered by
// AggregateNode::id.
struct AggregateInfo {
    const AggregateNode* node = nullptr;
    Scope scope = Scope::Running;
    bool onSubdetail = false;   // adds up the sub-detail rows instead of the report's rows
    int groupLevel = -1;        // Scope::Group: the group it belongs to; -1 all rows, -2 a row's sub-detail
    bool deferred = false;      // printed before its rows are known: filled in when they are
};

// A field of an expression, numbered by FieldNode::id.
struct FieldInfo {
    enum class Source : quint8 {
        Main,             // the report's row
        Subdetail,        // the sub-detail row
        SubdetailThenMain,// the sub-detail row when it has the column, else the report's row
        Data              // a row of a named data set (its first row, or the row a repeated text prints)
    };
    const FieldNode* node = nullptr;
    Source source = Source::Main;
    int data = -1;        // Source::Data: the data set's index in ReportTemplate::dataNames()
};

// A report template: the page, the bands and their objects, read from an XML file
// (see docs/report-templates.md). Immutable once read; one template can fill many reports.
class ReportTemplate {
public:
    // Reads `fileName` (a bare name such as "carihareket.frf") from `folder`. A file that cannot
    // be opened or is not a valid template throws ReportError naming the file and the fault.
    static std::shared_ptr<const ReportTemplate> load(const QString& folder, const QString& fileName);
    // Reads a template from its text; `title` names it in messages and becomes its title.
    static std::shared_ptr<const ReportTemplate> parse(const QByteArray& xml, const QString& title,
                                                       const QString& folder = {});

    const QString& title() const { return m_title; }
    const QString& folder() const { return m_folder; }
    const PageSetup& page() const { return m_page; }

    const Band* band(BandKind kind) const; // title, page/column header, detail, summary, page footer
    const std::vector<ReportGroup>& groups() const { return m_groups; }
    const ReportSubdetail* subdetail() const { return m_subdetail.get(); }
    // The further data sets the template reads by name (<data name="belge"/>), in the order
    // they are declared.
    const QStringList& dataNames() const { return m_dataNames; }
    // The index of a declared data set (compared without regard to case), or -1.
    int dataIndex(const QString& name) const;

    const std::vector<AggregateInfo>& aggregates() const { return m_aggregates; }
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    // Every field the template reads from the report's data (upper case, each once).
    QStringList fieldNames(bool subdetail = false) const;
    // Every field the template reads from the named data set `index` (upper case, each once).
    QStringList dataFieldNames(int index) const;
    // Objects reaching outside their band or the printable width: printed, but likely a slip.
    const QStringList& warnings() const { return m_warnings; }

private:
    friend class TemplateReader;
    QString m_title;
    QString m_folder;
    PageSetup m_page;
    std::unique_ptr<Band> m_pageHeader, m_titleBand, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<ReportGroup> m_groups;
    std::unique_ptr<ReportSubdetail> m_subdetail;
    QStringList m_dataNames;
    std::vector<AggregateInfo> m_aggregates;
    std::vector<FieldInfo> m_fields;
    QStringList m_warnings;
};

} // namespace prg::reporting
