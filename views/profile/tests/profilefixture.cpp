#include "profilefixture.h"

#include "projectmodel.h"
#include "standinapp.h"

ProfileFixture::ProfileFixture()
    : model(new ProjectModel(static_cast<Simulation *>(nullptr)))
{
    model->create();
}

ProfileFixture::~ProfileFixture()
{
    if (auto *app = qobject_cast<StandInApp *>(qApp))
        emit app->setModel(nullptr);
}

void ProfileFixture::announce()
{
    if (auto *app = qobject_cast<StandInApp *>(qApp))
        emit app->setModel(model.get());
}

ProfileModel::Profile *ProfileFixture::addProfile(const QList<QList<double>> &segments)
{
    auto *profile = new ProfileModel::Profile;
    profile->segments.clear();
    for (const QList<double> &values : segments) {
        ProfileModel::Segment segment;
        // value() yields 0 past the end, so {0, 20, 0} leaves the gradient at 0.
        segment.type = int(values.value(0));
        segment.setpoint = values.value(1);
        segment.time = values.value(2);
        segment.gradient = values.value(3);
        profile->segments.append(segment);
    }
    model->profileModel()->appendProfile(profile);
    return profile;
}

ProfileModel::Profile *ProfileFixture::addNewProfile(const QString &name)
{
    auto *profile = new ProfileModel::Profile;
    profile->name = name;
    model->profileModel()->appendProfile(profile);
    return profile;
}
