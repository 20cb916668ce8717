#pragma once
// While one is held, application models made start in picture mode: their start-up reads the
// user defaults and writes nothing back, not even the address plan's migration. Main thread.

class PictureStart
{
public:
    PictureStart() { ++held(); }
    ~PictureStart() { --held(); }
    PictureStart(const PictureStart&) = delete;
    PictureStart& operator=(const PictureStart&) = delete;

    static bool active() { return held() > 0; }

private:
    static int& held()
    {
        static int count = 0;
        return count;
    }
};
