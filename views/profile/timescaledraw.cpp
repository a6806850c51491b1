/*
 * Labels each tick with the profile model's own time text for its value.
 */
#include "timescaledraw.h"

#include "profilemodel.h"

QwtText TimeScaleDraw::label(double value) const
{
    return QwtText(ProfileModel::timeToString(value));
}
