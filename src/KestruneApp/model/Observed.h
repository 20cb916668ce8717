#pragma once
// The one rule of the model's observed fields: an assignment tells the field's signal only
// when the value really differs. Returns whether it did.

template <typename Owner, typename T, typename Signal>
bool assignObserved(Owner* owner, T& field, const T& value, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    Q_EMIT(owner->*signal)();
    return true;
}
