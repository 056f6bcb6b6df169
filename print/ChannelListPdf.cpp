/*
 * Prints the channel list as a PDF table in passes: PrintedChannels flattens the tables into rows,
 * DocumentLines puts them in order as typed lines, Paginate spreads the lines over pages and Draw
 * paints them. All pages are laid out before the first is drawn, because each footer names the
 * page count. Paginate and Draw step down the page by the same Height, so a line lands where it
 * was planned. Row lines hold only an index into the channel vector, which therefore must stay
 * alive and in order until the drawing is done.
 */
#include "ChannelListPdf.h"

#include "Cp1251.h"
#include "Dmform.h"
#include "ListFile.h"
#include "SavedList.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <limits>

namespace {

// Texts on the paper.
const char* const TitleText = QT_TRANSLATE_NOOP("ChannelListPdf", "Список каналов");
const char* const NamedTitleText = QT_TRANSLATE_NOOP("ChannelListPdf", "Список каналов: %1");
const char* const TvText = QT_TRANSLATE_NOOP("ChannelListPdf", "ТВ Каналы");
const char* const RadioText = QT_TRANSLATE_NOOP("ChannelListPdf", "Радио Каналы");
const char* const NumberTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "№");
const char* const NameTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "Название");
const char* const SatelliteTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "Спутник");
const char* const FrequencyTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "Частота");
const char* const PolarisationTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "Пол.");
const char* const SidTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "SID");
const char* const CasTitle = QT_TRANSLATE_NOOP("ChannelListPdf", "CA");
const char* const CasMark = QT_TRANSLATE_NOOP("ChannelListPdf", "$");
const char* const NoChannelsText = QT_TRANSLATE_NOOP("ChannelListPdf", "Каналов нет");
const char* const NoSatelliteText = QT_TRANSLATE_NOOP("ChannelListPdf", "Без спутника");
const char* const PageText = QT_TRANSLATE_NOOP("ChannelListPdf", "Страница %1 из %2");
const char* const CreatorText = "Channel Editor for Tavrix DI-20 v1.0.0.4";

// The constants above are only marked for translation; the lookup happens here, at each call, so
// the language in force while the document is written decides. The context must stay the one used
// in the marks.
QString Tr(const char* text) {
    return QCoreApplication::translate("ChannelListPdf", text);
}

// Faces with Cyrillic letters on Linux and Windows, tried in turn; the one used is embedded.
const QStringList FontFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
                                  QStringLiteral("Liberation Sans"), QStringLiteral("Tahoma")};
constexpr int Resolution = 300; // dots per inch of the drawing
constexpr qreal MarginMm = 15;

// Columns: the title and the share of the page's width.
struct TColumn {
    const char* Title;
    qreal Share;
    Qt::Alignment Align;
};
// DrawCells pairs these with the cell texts by index, so the order here and in DrawLine's Row case
// must change together. The shares add up to 1 (0.08 + 0.32 + 0.25 + 0.11 + 0.07 + 0.11 + 0.06); a
// new column has to take its share from the others.
const TColumn Columns[] = {
    {NumberTitle, 0.08, Qt::AlignRight},         {NameTitle, 0.32, Qt::AlignLeft},
    {SatelliteTitle, 0.25, Qt::AlignLeft},       {FrequencyTitle, 0.11, Qt::AlignRight},
    {PolarisationTitle, 0.07, Qt::AlignHCenter}, {SidTitle, 0.11, Qt::AlignRight},
    {CasTitle, 0.06, Qt::AlignHCenter},
};

// Height and DrawLine both switch on the kind. One without its own case in Height gets the height
// of a row.
enum class TLineKind { Section, Columns, Group, Row, Note };

struct TLine {
    TLineKind Kind;
    QString Text;     // Section, Group, Note
    int Channel = -1; // Row: index into the printed channels
};

// The size is in points, which the device turns into dots by its resolution. Metrics of these
// fonts must therefore be taken against the writer, not the screen.
QFont Face(qreal points, bool bold) {
    QFont font;
    font.setFamilies(FontFamilies);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A value other than 0 and 1 is printed as its number, so an odd entry stays visible on the paper.
QString PolarisationName(int value) {
    switch (value) {
    case 0:
        return QStringLiteral("H");
    case 1:
        return QStringLiteral("V");
    default:
        return QString::number(value);
    }
}

// The lines of the document in order: a heading per kind, the column titles, the rows; with
// grouping, a heading per satellite in the satellite table's order.
std::vector<TLine> DocumentLines(const std::vector<TPrintedChannel>& channels, bool bySatellite) {
    std::vector<TLine> lines;
    // Both kinds get their heading and column titles even when one has no channels; a note then
    // stands in for the rows.
    for (const bool tv : {true, false}) {
        lines.push_back({TLineKind::Section, Tr(tv ? TvText : RadioText)});
        lines.push_back({TLineKind::Columns, {}});
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
            if (channels[static_cast<std::size_t>(i)].Tv == tv)
                rows.push_back(i);
        }
        if (rows.empty()) {
            lines.push_back({TLineKind::Note, Tr(NoChannelsText)});
            continue;
        }
        if (bySatellite) {
            // Satellites in their table's order, channels without one last; the numbers stay.
            auto place = [&channels](int i) {
                const int p = channels[static_cast<std::size_t>(i)].SatellitePlace;
                return p < 0 ? std::numeric_limits<int>::max() : p;
            };
            // Stable, so channels of one satellite keep their list order. Channels 1 to 4 at
            // places 2, none, 0, 2 come out as 3, 1, 4, 2.
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return place(a) < place(b); });
        }
        // Set anew for each kind to a value no satellite has, so the first radio row opens its
        // group even if the TV rows ended with the same satellite.
        int group = -2;
        for (const int i : rows) {
            const TPrintedChannel& channel = channels[static_cast<std::size_t>(i)];
            // The place is compared, not the name: two satellites with the same name keep separate
            // headings.
            if (bySatellite && channel.SatellitePlace != group) {
                group = channel.SatellitePlace;
                lines.push_back(
                    {TLineKind::Group, channel.SatellitePlace < 0 ? Tr(NoSatelliteText) : channel.Satellite});
            }
            lines.push_back({TLineKind::Row, {}, i});
        }
    }
    return lines;
}

// Measures the fonts once against the writer, then lays out and draws in the writer's dots. It
// keeps references to the writer, the channels and the options, so all three must outlive it, and
// the writer's resolution and page layout must be set before it is made.
class TPdfPainter {
public:
    TPdfPainter(QPdfWriter& writer, const std::vector<TPrintedChannel>& channels, const TChannelListPdfOptions& options)
        : FWriter(writer), FChannels(channels), FOptions(options), FRowFont(Face(9, false)), FBoldFont(Face(9, true)),
          FSectionFont(Face(12, true)), FHeaderFont(Face(10, true)) {
        FWidth = writer.width();
        FHeight = writer.height();
        FRowHeight = QFontMetricsF(FRowFont, &writer).height() * 1.35;
        FSectionHeight = QFontMetricsF(FSectionFont, &writer).height() * 1.8;
        FHeaderHeight = QFontMetricsF(FHeaderFont, &writer).height() * 2.2;
        FFooterHeight = QFontMetricsF(FRowFont, &writer).height() * 2;
    }

    // Lines onto pages; a heading never ends a page, and a page that goes on with a kind's rows
    // starts with the column titles again.
    std::vector<std::vector<TLine>> Paginate(const std::vector<TLine>& lines) const {
        std::vector<std::vector<TLine>> pages(1);
        const qreal top = FHeaderHeight;
        const qreal bottom = FHeight - FFooterHeight;
        qreal y = top;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLine& line = lines[i];
            // a heading keeps the next two lines with it (titles and a row, or a row)
            qreal needed = Height(line.Kind);
            // A Row reserves only its own height, so rows fill the page down to the footer; the
            // check against lines.size() ends the look ahead at the last line.
            for (std::size_t k = i + 1; k < lines.size() && k <= i + 2 && line.Kind != TLineKind::Row; ++k)
                needed += Height(lines[k].Kind);
            // A page with nothing on it takes the line even if it does not fit: a new page would
            // offer no more room and the empty one would be printed.
            if (y + needed > bottom && !pages.back().empty()) {
                pages.emplace_back();
                y = top;
                // Only these two kinds need the titles repeated. A Section is followed by its own
                // Columns line, and a Columns line would otherwise appear twice.
                if (line.Kind == TLineKind::Row || line.Kind == TLineKind::Group) {
                    pages.back().push_back({TLineKind::Columns, {}});
                    y += Height(TLineKind::Columns);
                }
            }
            pages.back().push_back(line);
            y += Height(line.Kind);
        }
        return pages;
    }

    void Draw(QPainter& painter, const std::vector<std::vector<TLine>>& pages) {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            // The painter's begin has already opened the first page, so a new one is needed only
            // between pages.
            if (page > 0)
                FWriter.newPage();
            DrawFrame(painter, static_cast<int>(page) + 1, static_cast<int>(pages.size()));
            // The same start as in Paginate; a different one would push the last lines into the
            // footer or leave a gap.
            qreal y = FHeaderHeight;
            for (const TLine& line : pages[page]) {
                DrawLine(painter, line, y);
                y += Height(line.Kind);
            }
        }
    }

private:
    qreal Height(TLineKind kind) const {
        switch (kind) {
        case TLineKind::Section:
            return FSectionHeight;
        case TLineKind::Group:
            // Matches what DrawLine paints for a group: a gap of 0.2 of a row, then a grey band of
            // 1.2.
            return FRowHeight * 1.4;
        default:
            return FRowHeight;
        }
    }

    void DrawFrame(QPainter& painter, int page, int pages) {
        painter.setFont(FHeaderFont);
        painter.setPen(Qt::black);
        // The text takes 0.6 of the header and the rule lies at 0.6 * 1.2 = 0.72 of it; the
        // remaining 0.28 separates the rule from the first line.
        const qreal textHeight = FHeaderHeight * 0.6;
        const QString title = FOptions.ListName.isEmpty() ? Tr(TitleText) : Tr(NamedTitleText).arg(FOptions.ListName);
        const QString date = FOptions.Locale.toString(FOptions.Printed.date(), QLocale::ShortFormat);
        // The date gets its full width plus one row height as a gap. The title has to live with
        // the rest and is shortened in the middle, so that its start and the end of the list's
        // name stay readable.
        const qreal dateWidth = QFontMetricsF(FHeaderFont, &FWriter).horizontalAdvance(date) + FRowHeight;
        painter.drawText(QRectF(0, 0, FWidth - dateWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(FHeaderFont, &FWriter).elidedText(title, Qt::ElideMiddle, FWidth - dateWidth));
        painter.drawText(QRectF(FWidth - dateWidth, 0, dateWidth, textHeight), Qt::AlignRight | Qt::AlignVCenter, date);
        // 300 / 100 = 3 dots, about 0.25 mm; tied to the resolution so that the rule keeps its
        // thickness on paper if that changes. The rule under the column titles is 2 dots.
        painter.setPen(QPen(Qt::black, Resolution / 100.0));
        painter.drawLine(QPointF(0, textHeight * 1.2), QPointF(FWidth, textHeight * 1.2));
        painter.setFont(FRowFont);
        // The first arg fills %1 and the second %2, so a translation may put the two numbers in
        // either order.
        painter.drawText(QRectF(0, FHeight - FFooterHeight * 0.6, FWidth, FFooterHeight * 0.6), Qt::AlignCenter,
                         Tr(PageText).arg(page).arg(pages));
    }

    // Each kind sets its own font, since the painter still has the one of the line before. What is
    // drawn must stay within Height(line.Kind) below y, or it runs into the next line.
    void DrawLine(QPainter& painter, const TLine& line, qreal y) {
        const qreal padding = FRowHeight * 0.25;
        switch (line.Kind) {
        case TLineKind::Section:
            painter.setFont(FSectionFont);
            painter.drawText(QRectF(0, y, FWidth, FSectionHeight), Qt::AlignLeft | Qt::AlignBottom, line.Text);
            return;
        case TLineKind::Group:
            painter.fillRect(QRectF(0, y + FRowHeight * 0.2, FWidth, FRowHeight * 1.2), QColor(230, 230, 230));
            painter.setFont(FBoldFont);
            painter.drawText(QRectF(padding, y + FRowHeight * 0.2, FWidth - 2 * padding, FRowHeight * 1.2),
                             Qt::AlignLeft | Qt::AlignVCenter, line.Text);
            return;
        case TLineKind::Note:
            painter.setFont(FRowFont);
            painter.drawText(QRectF(padding, y, FWidth, FRowHeight), Qt::AlignLeft | Qt::AlignVCenter, line.Text);
            return;
        case TLineKind::Columns: {
            painter.setFont(FBoldFont);
            QStringList titles;
            for (const TColumn& column : Columns)
                titles << Tr(column.Title);
            DrawCells(painter, titles, y);
            // This pen stays set for the lines that follow; being black, it leaves the colour of
            // their text as it was.
            painter.setPen(QPen(Qt::black, Resolution / 150.0));
            painter.drawLine(QPointF(0, y + FRowHeight), QPointF(FWidth, y + FRowHeight));
            return;
        }
        case TLineKind::Row: {
            const TPrintedChannel& channel = FChannels[static_cast<std::size_t>(line.Channel)];
            painter.setFont(FRowFont);
            // The texts follow the order of Columns. Without a transponder the frequency and
            // polarisation cells stay empty, so that no default value passes for a real one.
            DrawCells(painter,
                      {QString::number(channel.Number), channel.Name, channel.Satellite,
                       channel.HasTransponder ? QString::number(channel.Frequency) : QString(),
                       channel.HasTransponder ? channel.Polarisation : QString(), QString::number(channel.Sid),
                       channel.Cas ? Tr(CasMark) : QString()},
                      y);
            return;
        }
        }
    }

    // Shortens the texts by the metrics of the painter's current font, so the caller must set the
    // font first. There may be fewer texts than Columns but not more, as the index of a text picks
    // its column.
    void DrawCells(QPainter& painter, const QStringList& texts, qreal y) {
        const qreal padding = FRowHeight * 0.25;
        const QFontMetricsF metrics(painter.font(), &FWriter);
        qreal x = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const TColumn& column = Columns[i];
            // The A4 page has 180 mm between its margins, so the name column with 0.32 gets 57.6
            // mm, less the padding on both sides.
            const qreal width = FWidth * column.Share;
            const QRectF cell(x + padding, y, width - 2 * padding, FRowHeight);
            painter.drawText(cell, column.Align | Qt::AlignVCenter,
                             metrics.elidedText(texts[i], Qt::ElideRight, cell.width()));
            x += width;
        }
    }

    QPdfWriter& FWriter;
    const std::vector<TPrintedChannel>& FChannels;
    const TChannelListPdfOptions& FOptions;
    QFont FRowFont, FBoldFont, FSectionFont, FHeaderFont;
    // The area inside the margins, in dots; y = 0 is its upper edge.
    qreal FWidth = 0, FHeight = 0;
    qreal FRowHeight = 0, FSectionHeight = 0, FHeaderHeight = 0, FFooterHeight = 0;
};

} // namespace

// Copies what the paper needs out of the tables, with the references between them resolved, so
// that the later passes never go back to the database. TV channels come first, then radio, each
// kind in stored order.
std::vector<TPrintedChannel> PrintedChannels(const TDM_QD_20& dm) {
    // Kinds, satellites and transponders as the saved list has them, so that the paper shows
    // what the receiver will after Save, whatever the rows hold.
    const TSavedList saved(dm);
    // Filled in stored row order, so that the index of a name is the place ChannelSatellite gives.
    // Skipping a row here would shift the names of all later satellites.
    std::vector<QString> satellites;
    const TSatelliteFields& s = dm.SatFields();
    dm.SatelliteTable.ForEachStoredRow([&](const TStoredRow& row) {
        satellites.push_back(QString::fromStdString(Cp1251ToUtf8(row.Text(*s.sat_name))));
    });
    struct TTransponder {
        int Frequency;
        int Polarisation;
    };
    // Indexed by what ChannelTransponder gives, on the same terms as the satellites.
    std::vector<TTransponder> transponders;
    const TTransponderFields& t = dm.TpFields();
    dm.TransponderTable.ForEachStoredRow([&](const TStoredRow& row) {
        transponders.push_back({row.Integer(*t.Freq), row.Integer(*t.H_V)});
    });

    std::vector<TPrintedChannel> tv, radio;
    const TChannelFields& c = dm.ChFields();
    // Counts the channel rows of both kinds, since the saved list is asked by the position among
    // all of them; it must advance for every row.
    int position = 0;
    dm.ChannelTable.ForEachStoredRow([&](const TStoredRow& row) {
        TPrintedChannel channel;
        // Kind 1 is TV; any other value goes to the radio list.
        channel.Tv = saved.Channel(position).Kind == 1;
        channel.Name = QString::fromStdString(Cp1251ToUtf8(row.Text(*c.prog_name)));
        const int satellite = saved.ChannelSatellite(position);
        // A negative place means the channel has no satellite; its name then stays empty and the
        // vector is not touched.
        if (satellite >= 0) {
            channel.SatellitePlace = satellite;
            channel.Satellite = satellites[static_cast<std::size_t>(satellite)];
        }
        const int transponder = saved.ChannelTransponder(position);
        if (transponder >= 0) {
            channel.HasTransponder = true;
            channel.Frequency = transponders[static_cast<std::size_t>(transponder)].Frequency;
            channel.Polarisation = PolarisationName(transponders[static_cast<std::size_t>(transponder)].Polarisation);
        }
        channel.Sid = row.Integer(*c.s_Id);
        channel.Cas = row.Boolean(*c.isCas);
        std::vector<TPrintedChannel>& kind = channel.Tv ? tv : radio;
        // Numbered as the receiver's list of that kind numbers it.
        channel.Number = NOfPosition(static_cast<int>(kind.size()));
        // Added after its number was taken from the list's size, so the first channel of each kind
        // gets the number of position 0.
        kind.push_back(std::move(channel));
        ++position;
    });
    // Stored rows TV A, radio B, TV C come out as A, C, B; B keeps the number it got as the first
    // radio channel.
    tv.insert(tv.end(), std::make_move_iterator(radio.begin()), std::make_move_iterator(radio.end()));
    return tv;
}

// The layout is complete before anything is drawn, and the file takes its place only with the
// Commit at the end, so an exception on the way leaves an earlier list intact.
void WriteChannelListPdf(const TDM_QD_20& dm, const QString& fileName, const TChannelListPdfOptions& options) {
    const std::vector<TPrintedChannel> channels = PrintedChannels(dm);
    TStreamedFile file(fileName); // dropped without Commit, it leaves the old file as it was
    {
        // The inner block ends the life of the painter and then the writer before Commit, as both
        // work on the file's device and must have put out everything by then.
        QPdfWriter writer(&file.Device());
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
        writer.setTitle(options.ListName.isEmpty() ? Tr(TitleText) : Tr(NamedTitleText).arg(options.ListName));
        writer.setCreator(QString::fromLatin1(CreatorText));
        QPainter painter;
        // begin fails when the writer cannot start on the device; the reason is taken from the
        // file's device.
        if (!painter.begin(&writer))
            throw FileErrorOf(FileText::CannotWrite, fileName, static_cast<QFileDevice&>(file.Device()), true);
        TPdfPainter pdf(writer, channels, options);
        pdf.Draw(painter, pdf.Paginate(DocumentLines(channels, options.BySatellite)));
        // Finishes the document while the writer still exists; the pages are not a complete PDF
        // before that.
        painter.end();
    }
    file.Commit();
}
