/*
 * A window that puts a pause box and a clear button above the console view and passes both
 * controls on to it.
 */
#include "gprintfframe.h"

#include "gprintfwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

class GprintfFrame::Private
{
public:
    // Owned by the frame as its Qt parent, so it is not deleted here.
    GprintfWidget *view = nullptr;
};

GprintfFrame::GprintfFrame(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    resize(480, 360);
    setWindowTitle(tr("Ausgabe"));

    auto pause = new QCheckBox(tr("Pause"), this);
    pause->setObjectName(QStringLiteral("pause"));
    auto clear = new QPushButton(tr("Löschen"), this);
    clear->setObjectName(QStringLiteral("clear"));
    auto row = new QHBoxLayout;
    row->addWidget(pause);
    row->addWidget(clear);
    row->addStretch();

    d->view = new GprintfWidget(this);
    auto column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(d->view, 1);

    // Connected by hand. The object names also match Qt's `on_<name>_<signal>` scheme, so adding
    // `connectSlotsByName` would run each slot twice.
    connect(pause, &QCheckBox::toggled, this, &GprintfFrame::on_pause_toggled);
    connect(clear, &QPushButton::clicked, this, &GprintfFrame::on_clear_clicked);
}

GprintfFrame::~GprintfFrame() = default;

GprintfWidget *GprintfFrame::view() const
{
    return d->view;
}

void GprintfFrame::on_pause_toggled(bool checked)
{
    d->view->slotSetPause(checked);
}

// No is the preset button, so pressing Enter keeps the output; only an explicit Yes clears it.
void GprintfFrame::on_clear_clicked()
{
    if (QMessageBox::question(this, tr("Ausgabe"), tr("Wirklich löschen?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        d->view->slotClear();
}
