// The one export of a block help library. The pages and pictures are the
// library's compiled-in resources, registered while it is loaded; loading
// it is all a host has to do, so this function has nothing to do.
extern "C" __attribute__((visibility("default"))) void initHelpLib()
{
}
