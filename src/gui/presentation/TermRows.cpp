#include "gui/presentation/TermRows.h"

#include "model/FScale.h"
#include "gui/visual/InterfaceHelper.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QSpinBox>

namespace TermRows {

namespace {

constexpr int kCellHeight = 14;

bool readNumber(const QString& text, double& out)
{
    bool ok = false;
    out = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        out = QLocale::c().toDouble(QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}

QLineEdit* cell(QWidget* table, const QString& text, int left, int top, int width)
{
    QLineEdit* e = nullptr;
    TInterfaceHelper().CreateEdit(table, top, QString(), width, left, &e);
    if (e) { // in the table's small font
        e->setTextMargins(0, 0, 0, 0);
        e->setText(text);
        e->resize(width, kCellHeight);
    }
    return e;
}

QWidget* chartOf(const TFVar& V, QWidget* row, int left)
{
    auto* series = new QLineSeries(); // owned by the chart below
    for (const QPointF& p : Points(V))
        series->append(p);
    QPen pen(Qt::red);
    pen.setWidth(3);
    series->setPen(pen);
    auto* chart = new QChart(); // owned by the view below
    chart->addSeries(series);
    chart->createDefaultAxes();
    // Flat: the line alone, without axis texts that a 50-pixel chart has no room for.
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(false);
    }
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    auto* view = new QChartView(chart, row); // owned by row
    view->setRenderHint(QPainter::Antialiasing);
    view->setGeometry(left, 1, ChartWidth, ChartHeight);
    view->show();
    return view;
}

} // namespace

std::vector<QPointF> Points(const TFVar& V)
{
    std::vector<QPointF> out;
    for (int i = 0; V.ListOfValues && i < V.ListOfValues->Count(); ++i) {
        double x = 0;
        double y = 0;
        if (readNumber(V.ListOfValues->Names(i), x) && readNumber(V.ListOfValues->ValueFromIndex(i), y))
            out.emplace_back(x, y);
    }
    return out;
}

void Fill(const TFVar& V, QWidget* row, const QString& scaleName, int ef)
{
    const TInterfaceHelper h;
    if (ef == 1) {
        QLabel* initials = nullptr;
        h.CreateLabel(row, TInterfaceHelper::Initials(scaleName) + QLatin1Char('-'), 3, 1, 38, TColors::Black,
                      TColors::None, 0, &initials);
        if (initials)
            initials->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    QLineEdit* name = nullptr;
    h.CreateEdit(row, 1, QString(), NameWidth, NameLeft, &name);
    if (name)
        name->setText(V.Name);

    const int points = V.ListOfValues ? V.ListOfValues->Count() : 0;
    const int tableWidth = HeaderWidth + points * PointWidth;
    TPanel* table = h.CreatePanel(1, TableLeft, TableHeight, tableWidth, row, 0, TAlign::None, TColors::Cream, 1,
                                  QString());
    if (table) {
        QFont small = table->font();
        small.setPointSize(7);
        table->setFont(small);
        h.CreatePanel(1, 0, kCellHeight, HeaderWidth, table, 0, TAlign::None, TColors::Cream, 0, QStringLiteral("Val."));
        h.CreatePanel(15, 0, kCellHeight, HeaderWidth, table, 0, TAlign::None, TColors::Cream, 0,
                      QStringLiteral("Prob."));
        for (int i = 0; i < points; ++i) {
            const int left = HeaderWidth + i * PointWidth;
            cell(table, V.ListOfValues->Names(i), left, 1, PointWidth);
            cell(table, V.ListOfValues->ValueFromIndex(i), left, 15, PointWidth);
        }
    }
    const int chartLeft = tableWidth + 170;
    chartOf(V, row, chartLeft);

    QSpinBox* len = nullptr;
    h.CreateSpinEdit(row, 1, QString::number(V.Len), 45, chartLeft + ChartWidth + 5, &len);
    if (len)
        len->setEnabled(ef != 0);
}

} // namespace TermRows
