#pragma once

// The application base: the entry function runs one application object.
class OvApplication
{
public:
    virtual int Run() = 0;
    virtual const char* GetName() const = 0;

protected:
    ~OvApplication() = default;
};

// The local start-up time as "YYYY-MM-DD-HH-MM-SS"; empty until RunProtected set it. It names the
// crash report files of this run.
const char* StartStamp();

// Takes the start-up time stamp, then runs the application and returns its result.
int RunProtected(OvApplication& application);
