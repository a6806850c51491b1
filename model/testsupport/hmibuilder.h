#pragma once

#include "hmicontrollibrary.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "hmipictureentry.h"
#include "projectmodel.h"
#include "qoxpropertyitemlist.h"

#include <QImage>
#include <QString>
#include <QUuid>

// Builds the HMI part of a project in code the way the screen editor does.
inline HmiModelBlock *addTestScreen(ProjectModel &model, const QString &name)
{
    auto screen = new HmiModelBlock(HmiModelBlock::Screen);
    screen->setItemValue(QStringLiteral("name"), name);
    model.hmiModel()->appendScreen(screen);
    model.hmiModel()->updateStartFlags();
    return screen;
}

// An element of the type, made by the project's element library; without
// the type in the library, one without control.
inline HmiModelBlock *addTestElement(ProjectModel &model, HmiModelBlock *screen, int type,
                                     const QString &name = QString())
{
    auto element = new HmiModelBlock(HmiModelBlock::Element);
    element->setType(model.hmiModel()->controlLibrary(), type, model.hmiModel()->pictureMap());
    if (!name.isEmpty())
        element->setItemValue(QStringLiteral("name"), name);
    screen->append(element);
    return element;
}

inline void setTestAux(HmiModelBlock *block, const QString &key, const QVariant &aux)
{
    block->properties()->item(key)->setAuxValue(aux);
}

// A picture of the project, as the picture dialog imports one: its key.
inline QString addTestPicture(ProjectModel &model, const QImage &image, const QString &name)
{
    auto entry = new HmiPictureEntry;
    entry->key = QUuid::createUuid().toString();
    entry->name = name;
    entry->fileName = QStringLiteral("/bilder/%1.png").arg(name);
    const QImage kept = HmiModel::downscaleImage(image);
    entry->width = kept.width();
    entry->height = kept.height();
    entry->imageText = HmiModel::imageToText(kept);
    model.hmiModel()->pictureList().append(entry);
    model.hmiModel()->updatePictureMap();
    return entry->key;
}
