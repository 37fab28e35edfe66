/*
 * A Qt Charts widget that plots altitude series against checkpoint index and draws its own index
 * label above each point. Parts holds the chart, both axes, the series and a matching list of
 * labels for each series. AddSeries appends a series with its labels, rescales both axes over
 * every series, then places the labels. Labels are placed again whenever the plot area changes.
 * The remaining methods read back series points, visible label texts, label offsets, colours and
 * axis titles and ranges.
 */
#include "ui/altitude_chart.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QScopeGuard>
#include <QValueAxis>
#include <QVBoxLayout>

namespace kestrova::ui {

namespace {

const QColor kPointColor(Qt::red);
constexpr qreal kMarkerSize = 5;  // the radius the series draws its points with

}  // namespace

// labels[s][i] belongs to point i of series[s]; PlaceLabels and SeriesLabelOffsets rely on the two
// lists having equal lengths.
struct AltitudeChart::Parts {
    QChart* chart = nullptr;
    QChartView* view = nullptr;
    QValueAxis* x = nullptr;
    QValueAxis* y = nullptr;
    QList<QLineSeries*> series;
    // The point labels are placed here rather than by the series, which
    // would put them under its own markers.
    QList<QList<QGraphicsSimpleTextItem*>> labels;

    void PlaceLabels() {
        for (qsizetype s = 0; s < series.size(); ++s) {
            const QList<QPointF> points = series[s]->points();
            for (qsizetype i = 0; i < points.size(); ++i) {
                QGraphicsSimpleTextItem* label = labels[s][i];
                const QPointF at = chart->mapToPosition(points[i], series[s]);
                const QRectF box = label->boundingRect();
                // Centres the label over the point, with its bottom edge the marker radius plus 2
                // pixels above the point.
                label->setPos(at.x() - box.width() / 2, at.y() - box.height() - kMarkerSize - 2);
            }
        }
    }
};

AltitudeChart::AltitudeChart(QWidget* parent) : QWidget(parent), parts_(std::make_unique<Parts>()) {
    // The chart passes to the view below, which takes ownership of it; addAxis gives the chart
    // ownership of both axes.
    parts_->chart = new QChart;
    parts_->chart->setTitle(tr("Altitudes"));
    QFont titleFont = parts_->chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    parts_->chart->setTitleFont(titleFont);
    parts_->chart->legend()->hide();
    parts_->chart->setAnimationOptions(QChart::NoAnimation);

    parts_->x = new QValueAxis;
    parts_->x->setTitleText(tr("Checkpoint"));
    parts_->x->setLabelFormat(QStringLiteral("%.0f"));
    parts_->x->setTickType(QValueAxis::TicksDynamic);
    parts_->x->setTickAnchor(0);
    parts_->x->setTickInterval(1);
    parts_->y = new QValueAxis;
    parts_->y->setTitleText(tr("Altitude (ft)"));
    parts_->y->setLabelFormat(QStringLiteral("%.0f"));
    parts_->chart->addAxis(parts_->x, Qt::AlignBottom);
    parts_->chart->addAxis(parts_->y, Qt::AlignLeft);
    // Ranges shown before any series is added.
    parts_->x->setRange(0, 1);
    parts_->y->setRange(0, 1000);

    // Any move of the plot area, such as a resize, leaves the labels' pixel positions stale, so
    // they are placed again.
    QObject::connect(parts_->chart, &QChart::plotAreaChanged, this, [this] { parts_->PlaceLabels(); });
    parts_->view = new QChartView(parts_->chart, this);
    parts_->view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts_->view);
}

AltitudeChart::~AltitudeChart() = default;

QString AltitudeChart::Title() const { return parts_->chart->title(); }

void AltitudeChart::AddSeries(const std::vector<int32_t>& altitudes) {
    auto* series = new QLineSeries;
    QPen pen(kPointColor);
    pen.setWidthF(2);
    series->setPen(pen);
    series->setColor(kPointColor);
    series->setPointsVisible(true);
    series->setMarkerSize(kMarkerSize);
    QList<QGraphicsSimpleTextItem*> labels;
    for (size_t i = 0; i < altitudes.size(); ++i) {
        series->append(static_cast<qreal>(i), altitudes[i]);
        // The label text is the point's index; the label is parented to the chart item, so it is
        // positioned in chart coordinates.
        auto* label = new QGraphicsSimpleTextItem(QString::number(i), parts_->chart);
        label->setZValue(100);  // over the lines and markers
        labels.append(label);
    }
    parts_->chart->addSeries(series);
    series->attachAxis(parts_->x);
    series->attachAxis(parts_->y);
    parts_->series.append(series);
    parts_->labels.append(labels);
    // Labels are placed once the new ranges are set.
    const auto placeLabels = qScopeGuard([this] { parts_->PlaceLabels(); });

    // One range over every series, with room above the top point for its label.
    int count = 0;
    qreal low = 0, high = 0;
    bool any = false;
    for (const QLineSeries* s : parts_->series) {
        count = std::max(count, s->count());
        for (const QPointF& p : s->points()) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
    }
    // With 25 points, last is 24, so x spans -0.3 to 24.3 with a tick every ceil(24 / 12) = 2
    // checkpoints; 0 or 1 points still give a span of 1.
    const qreal last = count > 1 ? static_cast<qreal>(count - 1) : 1;
    parts_->x->setRange(-0.3, last + 0.3);
    parts_->x->setTickInterval(std::max(1.0, std::ceil(last / 12)));
    if (!any) {
        parts_->y->setRange(0, 1000);
        return;
    }
    // The axis always includes 0: altitudes 500 to 3000 give low 0 and span 3000, so the top is
    // 3360 before nice numbers round it.
    low = std::min<qreal>(low, 0);
    // The 100-foot minimum span keeps a flat series, such as all zeros, from having a zero-height
    // range.
    const qreal span = std::max<qreal>(high - low, 100);
    parts_->y->setRange(low, high + span * 0.12);
    parts_->y->applyNiceNumbers();
}

int AltitudeChart::SeriesCount() const { return static_cast<int>(parts_->series.size()); }

QList<QPointF> AltitudeChart::SeriesPoints(int series) const { return parts_->series.at(series)->points(); }

// Hidden labels are left out, so the count can be smaller than the number of points.
QStringList AltitudeChart::SeriesLabels(int series) const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : parts_->labels.at(series))
        if (label->isVisible()) texts << label->text();
    return texts;
}

// Each offset is the label's centre minus its point's position, both in chart coordinates; for a
// placed label x is 0 and y is negative.
QList<QPointF> AltitudeChart::SeriesLabelOffsets(int series) const {
    QList<QPointF> offsets;
    const QList<QPointF> points = parts_->series.at(series)->points();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QGraphicsSimpleTextItem* label = parts_->labels.at(series).at(i);
        const QPointF centre = label->mapToParent(label->boundingRect().center());
        offsets << centre - parts_->chart->mapToPosition(points[i], parts_->series.at(series));
    }
    return offsets;
}

QColor AltitudeChart::SeriesColor(int series) const { return parts_->series.at(series)->color(); }

QString AltitudeChart::XAxisTitle() const { return parts_->x->titleText(); }
QString AltitudeChart::YAxisTitle() const { return parts_->y->titleText(); }
QPointF AltitudeChart::XRange() const { return {parts_->x->min(), parts_->x->max()}; }
QPointF AltitudeChart::YRange() const { return {parts_->y->min(), parts_->y->max()}; }

}  // namespace kestrova::ui
