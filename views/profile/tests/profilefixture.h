#pragma once
// A project model of its own, handed to the views through the stand-in
// application, and profiles built for the cases.

#include "profilemodel.h"

#include <QList>
#include <memory>

class ProjectModel;

struct ProfileFixture
{
    ProfileFixture();
    ~ProfileFixture();

    // Tells the views of the stand-in application about the model.
    void announce();
    // A profile of the given segments (type, setpoint, time), appended.
    ProfileModel::Profile *addProfile(const QList<QList<double>> &segments);
    // A new profile as the tree makes it, appended.
    ProfileModel::Profile *addNewProfile(const QString &name);

    std::unique_ptr<ProjectModel> model;
};
