#include "info.h"

#include "ui_info.h"

#include "graphsignalbus.h"
#include "infomodel.h"
#include "projectmodel.h"

#include <QCoreApplication>

namespace {

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// The field shows at most `limit` characters: a longer edit (a paste) is
// cut back in the field itself.
void limitField(QLineEdit *field, const QString &text, int limit)
{
    const QString limited = InfoModel::limitText(text, limit);
    if (limited != text)
        field->setText(limited);
}

} // namespace

Info::Info(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Info)
{
    // The form's by-name connections come first: each edit is limited in
    // the field before it is stored.
    ui->setupUi(this);

    QObject *app = QCoreApplication::instance();
    GraphSignalBus::connect(app, SIGNAL(setModel(ProjectModel*)), this, SLOT(slotSetModel(ProjectModel*)));
    GraphSignalBus::connect(app, SIGNAL(updateView(QObject*)), this, SLOT(slotUpdateView(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(dataChanged(QObject*)), app, SLOT(slotDataChanged(QObject*)));
    GraphSignalBus::connect(this, SIGNAL(nameEdited(QString)), app, SLOT(slotInfoNameEdited(QString)));
    GraphSignalBus::connect(ui->lineEditName, SIGNAL(textEdited(QString)), this, SLOT(slotNameEdited(QString)));
    GraphSignalBus::connect(ui->lineEditVersion, SIGNAL(textEdited(QString)), this,
                            SLOT(slotVersionEdited(QString)));
    GraphSignalBus::connect(ui->textEditDescription, SIGNAL(textChanged()), this, SLOT(slotDescriptionEdited()));
}

Info::~Info()
{
    delete ui;
}

void Info::slotSetModel(ProjectModel *newModel)
{
    model = newModel;
    if (model)
        connect(model->infoModel(), &InfoModel::updateTime, this, &Info::slotUpdateTime, Qt::UniqueConnection);
}

void Info::slotUpdateView(QObject *sender)
{
    if (!model || sender == this)
        return;
    const InfoModel *info = model->infoModel();
    // Filling the description stores it trimmed; that is no edit to announce.
    const bool wasBlocked = blockSignals(true);
    ui->lineEditName->setText(info->name);
    ui->lineEditVersion->setText(info->version);
    ui->lineEditCreationTime->setText(timeText(info->created));
    ui->lineEditModificationTime->setText(timeText(info->modified));
    ui->textEditDescription->setPlainText(info->description);
    blockSignals(wasBlocked);
}

void Info::slotUpdateTime()
{
    if (model)
        ui->lineEditModificationTime->setText(timeText(model->infoModel()->modified));
}

void Info::on_lineEditName_textEdited(const QString &text)
{
    limitField(ui->lineEditName, text, NameLimit);
}

void Info::on_lineEditVersion_textEdited(const QString &text)
{
    limitField(ui->lineEditVersion, text, VersionLimit);
}

// Stored limited as the field shows it, so a paste never puts more into the
// project than the field holds; announced as typed.
void Info::slotNameEdited(QString text)
{
    if (!model)
        return;
    model->infoModel()->name = InfoModel::limitText(text, NameLimit).trimmed();
    emit dataChanged(this);
    emit nameEdited(text);
}

void Info::slotVersionEdited(QString text)
{
    if (!model)
        return;
    model->infoModel()->version = InfoModel::limitText(text, VersionLimit).trimmed();
    emit dataChanged(this);
}

void Info::slotDescriptionEdited()
{
    if (!model)
        return;
    model->infoModel()->description = ui->textEditDescription->toPlainText().trimmed();
    emit dataChanged(this);
}
