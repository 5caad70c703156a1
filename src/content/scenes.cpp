// Scene builders are registered from here.
