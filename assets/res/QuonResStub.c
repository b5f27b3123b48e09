/* The game's resource library holds resources only; this is its one function. */
int QuonResStub(void)
{
    return 0;
}
