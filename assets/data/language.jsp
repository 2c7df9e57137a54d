{
  "Initializing...": {"en": "Initializing...", "de": "Wird geladen...", "fr": "Chargement...", "es": "Cargando..."}
}
