#include "shell/QuilloraMain.h"

int main(int argc, char** argv)
{
    return qv::quilloraMain(argc, argv);
}
