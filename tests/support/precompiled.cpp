// Nothing of its own: the object the test programs' precompiled headers are made for.
