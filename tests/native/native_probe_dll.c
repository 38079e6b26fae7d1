/* A DLL for the tests to plant where the DLL search must no longer look. */
__declspec(dllexport) int glyphwardProbe(void)
{
    return 42;
}
