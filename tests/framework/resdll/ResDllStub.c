/* A resource-only library: its resources are all it offers. */
int ResDllStub(void)
{
    return 0;
}
