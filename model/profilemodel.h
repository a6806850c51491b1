#pragma once

#include <QBitArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariant>

// The project's setpoint profiles ("Programme"): up to 20 named lists of
// segments, each with its header parameters. The views edit the profiles in
// place; the project file keeps them.
class ProfileModel
{
    Q_DECLARE_TR_FUNCTIONS(ProfileModel)

public:
    static const int MaxProfiles = 20;
    static const int MaxSegments = 60;

    enum SegmentType { Start = 0, RampTime = 1, RampGradient = 2, Step = 3, Dwell = 4, End = 5 };

    struct Segment
    {
        int type = End;
        double setpoint = 0.0;
        double time = 60.0;     // seconds
        double gradient = 60.0; // units per minute
        QBitArray tracks = QBitArray(8, false);
    };

    struct Parameter
    {
        QString key;
        QString title;
        QVariant value;
    };

    class Profile
    {
    public:
        // Two header parameters, a start and an end segment, no name.
        Profile();

        QString name;
        QList<Parameter> header;
        QList<Segment> segments;

        // Segments up to and including the first end; all when none is one.
        int usedSegmentCount() const;
        // Derives the ramps' times and gradients from each other and gives a
        // profile without an end one more segment, an end.
        void updateValues();
    };

    ProfileModel() = default;
    ~ProfileModel();
    ProfileModel(const ProfileModel &) = delete;
    ProfileModel &operator=(const ProfileModel &) = delete;

    const QList<Profile *> &profileList() const { return m_profiles; }
    // Takes the profile.
    void appendProfile(Profile *profile);
    // Takes the profile out of the list; it stays alive until the next
    // clear or read, so a view that still points to it points to a profile.
    void removeProfile(Profile *profile);
    // Frees every profile, those removed before too.
    void clear();
    // The profiles of a project read: the old ones are freed.
    void setProfiles(const QList<Profile *> &profiles);

    // The used segments of the profile at that place of the list; 0 outside.
    int usedSegmentCount(int index) const;

    // "hh:mm:ss", hours with more digits when needed; whole seconds.
    static QString timeToString(double seconds);
    // "h:m:s", "m:s" or "s" of whole numbers; anything else is 0.
    static double stringToTime(const QString &text);
    // The title shown for a header key: the known keys translated, any other
    // the key itself.
    static QString titleOf(const QString &key);

private:
    QList<Profile *> m_profiles;
    QList<Profile *> m_removed;
};
