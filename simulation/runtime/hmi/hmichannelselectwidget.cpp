#include "hmichannelselectwidget.h"

#include "hmiinfowidget.h"
#include "hmiprogramcounts.h"
#include "hmirequests.h"

namespace HmiLib2 {

class HmiChannelSelectWidget::Private
{
public:
    int program = 0;
    int firstSegment = 0;
    int segmentCount = 0;
};

HmiChannelSelectWidget::HmiChannelSelectWidget(QWidget *parent)
    : HmiBaseWidget(parent), d(new Private)
{
    setObjectName(QStringLiteral("hmiChannelSelectWidget"));
    setInfoVisible(true);
}

HmiChannelSelectWidget::~HmiChannelSelectWidget()
{
    delete d;
}

void HmiChannelSelectWidget::setProgram(int program, int firstSegment, int segmentCount)
{
    d->program = program;
    if (firstSegment < 0) {
        const QList<int> counts = hmiReadProgramCounts();
        firstSegment = 0;
        segmentCount = 0;
        for (int i = 0; i < counts.size() && i < program - 1; ++i)
            firstSegment += qMax(0, counts.at(i));
        if (program >= 1 && program <= counts.size())
            segmentCount = counts.at(program - 1);
    }
    d->firstSegment = firstSegment;
    d->segmentCount = segmentCount;
    setTitle(QStringLiteral("%1 %2").arg(tr("Programm")).arg(program));
    QString name;
    hmiReadProg3Text(0, program, 0, name);
    infoWidget()->setText(tr("Auswahl '%1'").arg(name));
}

int HmiChannelSelectWidget::program() const { return d->program; }
int HmiChannelSelectWidget::firstSegment() const { return d->firstSegment; }
int HmiChannelSelectWidget::segmentCount() const { return d->segmentCount; }

} // namespace HmiLib2
