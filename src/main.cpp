/*
 * Hands the whole program to runArdeno and returns its exit code.
 */
#include "registry/Application.h"

int main(int argc, char** argv)
{
    return ardeno::registry::runArdeno(argc, argv);
}
