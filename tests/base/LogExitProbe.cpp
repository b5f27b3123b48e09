// Writes one line to the process log and ends with exit code 3.
#include "LogFile.h"

int main()
{
    theLog.WriteLine("exit code probe");
    return 3;
}
